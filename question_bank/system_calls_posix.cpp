#include "question_bank/system_calls_posix.h"

#include <fcntl.h>
#include <sys/vfs.h>

#include <cerrno>

namespace quiz {

const dirent* PosixSystemCalls::next_entry(DIR* folder, int& error) const {
  // readdir tells the end from a failure only by errno, which it leaves alone at the end.
  errno = 0;
  const dirent* entry = readdir(folder);
  error = entry != nullptr ? 0 : errno;
  return entry;
}

int PosixSystemCalls::set_lease([[maybe_unused]] int file, [[maybe_unused]] int lease_type) const {
#ifdef F_SETLEASE
  return fcntl(file, F_SETLEASE, lease_type) == 0 ? 0 : errno;
#else
  return EINVAL;
#endif
}

long PosixSystemCalls::file_system_type(int file) const {
  struct statfs status {};
  return fstatfs(file, &status) == 0 ? static_cast<long>(status.f_type) : 0;
}

const PosixSystemCalls& system_calls() {
  static const PosixSystemCalls calls;
  return calls;
}

}  // namespace quiz
