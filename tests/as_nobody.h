#pragma once
// Root reads and writes every file whatever its permission bits, so a test of a file or folder
// that may not be read or written runs its check in a child process that has given up root for
// the user nobody. Not as root, the check runs in the test itself.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace quiz::testing {

enum class AsNobody { passed, failed, cannot_drop_root };

inline AsNobody check_as_nobody(const std::function<bool()>& check) {
  if (geteuid() != 0) return check() ? AsNobody::passed : AsNobody::failed;
  constexpr int kCannotDropRoot = 3;
  const pid_t child = fork();
  if (child < 0) return AsNobody::failed;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(kCannotDropRoot);
    }
    _exit(check() ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return AsNobody::failed;
  if (WEXITSTATUS(status) == kCannotDropRoot) return AsNobody::cannot_drop_root;
  return WEXITSTATUS(status) == EXIT_SUCCESS ? AsNobody::passed : AsNobody::failed;
}

}  // namespace quiz::testing
