#include "question_files/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "failing_file_writer.h"
#include "question_bank/file_services.h"
#include "question_files/batch_write.h"
#include "question_files/replace_note.h"
#include "tests/as_nobody.h"
#include "tests/temp_folder.h"

namespace quiz::question_files {
namespace {

namespace fs = std::filesystem;
using testing::AsNobody;
using testing::TempFolder;

PosixFileWriter writer;

// Replaces the file at `path` as quiz-check --fix does: read in its folder, then replaced.
WriteResult replace_in_place(FileWriter& writer, const std::string& path,
                             std::string_view new_bytes, Backup backup) {
  const PlaceOfFile place = place_of(path);
  FolderToFix folder(writer, place.folder);
  if (folder.error() != 0) return {WriteFailure::create, folder.error()};
  return folder.replace(folder.read(place.name), new_bytes, backup);
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Every file in `folder` with its bytes.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename()] = testing::file_bytes(entry.path().string());
  }
  return contents;
}

// What the next run of quiz-check --fix does first in the folder.
std::vector<InterruptedWrite> next_run(const fs::path& folder) {
  FolderToFix opened(writer, folder.string());
  return opened.finish_interrupted();
}

mode_t permission_bits(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(ReplaceFile, WritesTheNewBytesKeepsPermissionsAndTheOldBytesInTheBackup) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const WriteResult result = replace_in_place(writer, path, "new", Backup::keep);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.backup, "q.txt.bak");
  EXPECT_EQ(testing::file_bytes(path), "new");
  EXPECT_EQ(testing::file_bytes(path + ".bak"), "old");
  EXPECT_EQ(permission_bits(path), 0640u);
  EXPECT_EQ(permission_bits(path + ".bak"), 0640u);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"q.txt", "q.txt.bak"}));
}

// An author's own backups are theirs: the new one takes the first free name.
TEST(ReplaceFile, NeverReplacesAnOlderBackup) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  folder.write("q.txt.bak", "an older backup");
  folder.write("q.txt.bak.1", "an even older one");
  const WriteResult result = replace_in_place(writer, path, "new", Backup::keep);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.backup, "q.txt.bak.2");
  EXPECT_EQ(testing::file_bytes(path + ".bak"), "an older backup");
  EXPECT_EQ(testing::file_bytes(path + ".bak.1"), "an even older one");
  EXPECT_EQ(testing::file_bytes(path + ".bak.2"), "old");
  EXPECT_EQ(testing::file_bytes(path), "new");
}

TEST(ReplaceFile, KeepsTheOwnerWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_TRUE(replace_in_place(writer, path, "new", Backup::keep).ok());
  for (const std::string& file : {path, path + ".bak"}) {
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody) << file;
    EXPECT_EQ(status.st_gid, kNobody) << file;
  }
}

TEST(ReplaceFile, WithoutBackupLeavesNoOtherFile) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  ASSERT_TRUE(replace_in_place(writer, path, "new", Backup::none).ok());
  EXPECT_EQ(testing::file_bytes(path), "new");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

// A link in the folder may lead anywhere: it is not read, and neither it nor its target changes.
TEST(ReplaceFile, NeverFollowsALink) {
  TempFolder folder;
  const std::string target = folder.write("elsewhere/q.txt", "old");
  const fs::path link = folder.path() / "link.txt";
  fs::create_symlink(target, link);
  FolderToFix opened(writer, folder.path());
  const HeldFile held = opened.read("link.txt");
  EXPECT_EQ(held.link_target, target);
  EXPECT_TRUE(held.bytes.empty());
  EXPECT_EQ(opened.replace(held, "new", Backup::keep).failure, WriteFailure::not_found);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testing::file_bytes(target), "old");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"elsewhere", "link.txt"}));
}

TEST(ReplaceFile, RefusesAFolderNamedThroughALink) {
  TempFolder folder;
  fs::create_directory(folder.path() / "real");
  fs::create_directory_symlink(folder.path() / "real", folder.path() / "link");
  EXPECT_EQ(FolderToFix(writer, folder.path() / "link").error(), ELOOP);
  EXPECT_EQ(FolderToFix(writer, folder.path() / "real").error(), 0);
}

// Another program begins to open the file for writing after the last look before the new file
// takes the name (here with a non-blocking open, which breaks the read lease just as a waiting
// one does): the names go back, the very file that was read keeps its name, and nothing else is
// left. The lease ends with the replace, so that the next program to open the file need not wait.
TEST(ReplaceFile, AnOpenForWritingDuringTheReplaceLeavesTheFileInPlace) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  FailingFileWriter failing;
  std::optional<int> opening_error;  // of the first open, just before the new file takes the name
  failing.before(WriteStep::rename, [&] {
    if (opening_error) return;
    const int opened = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    opening_error = opened < 0 ? errno : 0;
    if (opened >= 0) close(opened);
  });
  FolderToFix opened(failing, folder.path());
  const HeldFile held = opened.read("q.txt");
  const WriteResult result = opened.replace(held, "new", Backup::keep);
  if (opening_error == 0) GTEST_SKIP() << "the file system grants no read lease";
  EXPECT_EQ(opening_error, EWOULDBLOCK);
  EXPECT_EQ(result.failure, WriteFailure::changed);
  const int after_replace = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(after_replace, 0) << "the read lease is still held";
  if (after_replace >= 0) close(after_replace);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(testing::file_bytes(path), "old");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

// A file system that cannot exchange two names says so with one of these errors; the new file
// then takes the name by a plain rename.
TEST(ReplaceFile, WhereNamesCannotBeExchangedARenameReplacesTheFile) {
  for (const int error : {EINVAL, ENOSYS, EOPNOTSUPP}) {
    SCOPED_TRACE(error);
    TempFolder folder;
    const std::string path = folder.write("q.txt", "old");
    FailingFileWriter failing;
    failing.fail(WriteStep::rename, error);  // without a backup, the first rename is the exchange
    const WriteResult result = replace_in_place(failing, path, "new", Backup::none);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(testing::file_bytes(path), "new");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
  }
}

// A link on the way to the folder is followed only where its owner is the user or root, and in a
// folder everyone may write with the sticky bit set (as /tmp), only where the link's owner is the
// user or the folder's owner: else the folder is refused and the link named.
TEST(ReplaceFile, FollowsALinkOnTheWayOnlyWhereItsOwnerIsTheUserOrRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links to other users";
  constexpr uid_t kNobody = 65534;
  constexpr uid_t kThirdUser = 4321;
  struct Row {
    const char* name;
    uid_t link_owner;
    uid_t folder_owner;
    mode_t folder_mode;
    bool as_nobody;
    bool follows;
  };
  const Row rows[] = {
      {"root's own link", 0, 0, 0755, false, true},
      {"another user's link, for root", kNobody, kNobody, 0755, false, false},
      {"root's link in a shared folder of root's", 0, 0, 01777, true, true},
      {"root's link in a shared folder of a third user's", 0, kThirdUser, 01777, true, false},
      {"the user's own link in a third user's shared folder", kNobody, kThirdUser, 01777, true,
       true},
      {"a third user's link, for nobody", kThirdUser, kThirdUser, 0755, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    fs::create_directories(folder.path() / "real" / "题库");
    ASSERT_EQ(chmod((folder.path() / "real" / "题库").c_str(), 0777), 0);
    const fs::path shared = folder.path() / "shared";
    fs::create_directory(shared);
    const fs::path link = shared / "课程";
    fs::create_directory_symlink(folder.path() / "real", link);
    ASSERT_EQ(lchown(link.c_str(), row.link_owner, row.link_owner), 0);
    ASSERT_EQ(chown(shared.c_str(), row.folder_owner, row.folder_owner), 0);
    ASSERT_EQ(chmod(shared.c_str(), row.folder_mode), 0);
    const std::string path = link / "题库";
    auto opens_as_expected = [&] {
      const FolderToFix opened(writer, path);
      if (row.follows) return opened.error() == 0 && opened.refused_link().empty();
      return opened.error() == ELOOP && opened.refused_link() == link.string();
    };
    if (!row.as_nobody) {
      EXPECT_TRUE(opens_as_expected());
      continue;
    }
    const AsNobody outcome = testing::check_as_nobody(opens_as_expected);
    if (outcome == AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(outcome, AsNobody::passed);
  }
}

#if defined(__x86_64__)
// Runs `check` in a child process whose system calls pass `rules` first: each rule sees the call's
// number loaded, and either returns or falls through to the next; after them all, the call runs.
bool with_system_call_rules(std::vector<sock_filter> rules, const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    filter.insert(filter.end(), rules.begin(), rules.end());
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      _exit(2);
    }
    _exit(check() ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == EXIT_SUCCESS;
}
#endif

// Runs `check` in a child process in which the system refuses every rename flag (EINVAL) and
// every hard link (EPERM), as some FUSE file systems do.
bool without_rename_flags_or_links(const std::function<bool()>& check) {
#if defined(__x86_64__)
  return with_system_call_rules(
      {
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 1),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
          BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
          // The flags were none: the call's number is loaded again for the rules after.
          BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      },
      check);
#else
  return check();
#endif
}

// Runs `check` in a child process in which reading a folder's entries fails (EIO), as on a
// damaged disk.
bool with_folder_reads_failing(const std::function<bool()>& check) {
#if defined(__x86_64__)
  return with_system_call_rules(
      {
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getdents64, 0, 1),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      },
      check);
#else
  return false;
#endif
}

// There a new file still never replaces one: it is created at its name only if none is there.
TEST(SafeWrite, WithoutRenameFlagsOrHardLinksNothingIsReplacedButTheFileFixed) {
  TempFolder folder;
  const std::string fixed = folder.write("q.txt", "old");
  ASSERT_EQ(chmod(fixed.c_str(), 0640), 0);
  const std::string kept = folder.write("kept.txt", "the author's");
  const std::string fresh = (folder.path() / "new.txt").string();
  EXPECT_TRUE(without_rename_flags_or_links([&] {
    BatchWrite batch(writer, folder.path(), Overwrite::no);
    const bool batch_wrote = batch.stage("imported").ok() && batch.flush().ok() &&
                             batch.place(0, "kept.txt").failure == WriteFailure::exists &&
                             batch.place(0, "imported.txt").ok() && batch.finish().ok();
    const WriteResult replaced = replace_in_place(writer, fixed, "new", Backup::keep);
    return batch_wrote && replaced.ok() && replaced.backup == "q.txt.bak" &&
           create_file(writer, fresh, "fresh", Overwrite::no).ok() &&
           create_file(writer, kept, "other", Overwrite::no).failure == WriteFailure::exists;
  }));
  EXPECT_EQ(testing::file_bytes(fixed), "new");
  EXPECT_EQ(testing::file_bytes(fixed + ".bak"), "old");
  EXPECT_EQ(permission_bits(fixed), 0640u);
  EXPECT_EQ(permission_bits(fixed + ".bak"), 0640u);
  EXPECT_EQ(testing::file_bytes(kept), "the author's");
  EXPECT_EQ(testing::file_bytes(fresh), "fresh");
  EXPECT_EQ(testing::file_bytes((folder.path() / "imported.txt").string()), "imported");
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"q.txt", "q.txt.bak", "kept.txt", "new.txt", "imported.txt"}));
}

TEST(CreateFile, NeverOverwritesUnlessAsked) {
  TempFolder folder;
  const std::string path = (folder.path() / "q.txt").string();
  ASSERT_TRUE(create_file(writer, path, "first", Overwrite::no).ok());
  EXPECT_EQ(create_file(writer, path, "second", Overwrite::no).failure, WriteFailure::exists);
  EXPECT_EQ(testing::file_bytes(path), "first");
  ASSERT_TRUE(create_file(writer, path, "third", Overwrite::yes).ok());
  EXPECT_EQ(testing::file_bytes(path), "third");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

// In a folder that may not be written, every step fails before anything is touched: the file
// keeps its bytes and no backup or temporary file is left.
TEST(SafeWrite, InAFolderThatCannotBeWrittenNothingIsLost) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  const std::string fresh = (folder.path() / "new.txt").string();
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const AsNobody outcome = testing::check_as_nobody([&] {
    return replace_in_place(writer, path, "new", Backup::keep).failure == WriteFailure::backup &&
           replace_in_place(writer, path, "new", Backup::none).failure == WriteFailure::create &&
           create_file(writer, fresh, "new", Overwrite::no).failure == WriteFailure::create &&
           create_file(writer, fresh, "new", Overwrite::yes).failure == WriteFailure::create;
  });
  chmod(folder.path().c_str(), 0700);
  if (outcome == AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(outcome, AsNobody::passed);
  EXPECT_EQ(testing::file_bytes(path), "old");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

// Whichever step fails, the file keeps its old bytes or has the new ones whole, no temporary file
// is left, and the failure names its step. Only a failure after the rename leaves the new bytes.
TEST(SafeWrite, AFailureAtAnyStepLeavesNoHalfWrittenFile) {
  enum class Call { replace_keeping_backup, replace, create, overwrite };
  struct Row {
    const char* name;
    Call call;
    WriteStep step;
    int error;
    WriteFailure failure;
    const char* bytes_after;
  };
  const Row rows[] = {
      {"folder cannot be opened", Call::replace, WriteStep::open_folder, EACCES,
       WriteFailure::create, "old"},
      {"temporary file cannot be made", Call::create, WriteStep::create_temporary, EDQUOT,
       WriteFailure::create, "<not read>"},
      {"disk full", Call::replace, WriteStep::write, ENOSPC, WriteFailure::write, "old"},
      {"write fails", Call::overwrite, WriteStep::write, EIO, WriteFailure::write, "old"},
      {"permissions cannot be set", Call::replace, WriteStep::keep_attributes, EPERM,
       WriteFailure::flush, "old"},
      {"sync fails", Call::replace, WriteStep::sync_file, EIO, WriteFailure::flush, "old"},
      {"close fails", Call::create, WriteStep::close_file, EIO, WriteFailure::flush, "<not read>"},
      {"rename fails", Call::replace, WriteStep::rename, EXDEV, WriteFailure::rename, "old"},
      {"backup fails", Call::replace_keeping_backup, WriteStep::write, ENOSPC, WriteFailure::backup,
       "old"},
      {"name taken meanwhile", Call::create, WriteStep::rename, EEXIST, WriteFailure::exists,
       "<not read>"},
      {"folder sync fails after the rename", Call::replace, WriteStep::sync_folder, EIO,
       WriteFailure::sync_folder, "new"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = (folder.path() / "q.txt").string();
    if (row.call != Call::create) folder.write("q.txt", "old");
    FailingFileWriter failing;
    failing.fail(row.step, row.error);
    WriteResult result;
    switch (row.call) {
      case Call::replace_keeping_backup:
        result = replace_in_place(failing, path, "new", Backup::keep);
        break;
      case Call::replace:
        result = replace_in_place(failing, path, "new", Backup::none);
        break;
      case Call::create:
        result = create_file(failing, path, "new", Overwrite::no);
        break;
      case Call::overwrite:
        result = create_file(failing, path, "new", Overwrite::yes);
        break;
    }
    EXPECT_EQ(result.failure, row.failure);
    EXPECT_EQ(result.error, row.error);
    EXPECT_EQ(testing::file_bytes(path), row.bytes_after);
    const std::set<std::string> expected_names =
        row.call == Call::create && row.failure != WriteFailure::sync_folder
            ? std::set<std::string>{}
            : std::set<std::string>{"q.txt"};
    EXPECT_EQ(names_in(folder.path()), expected_names);
  }
}

TEST(CreateFile, PlacesANewFileWithThePermissionsNewFilesGet) {
  struct Row {
    const char* name;
    std::function<bool(const std::string& folder)> write;
  };
  const Row rows[] = {
      {"one file",
       [](const std::string& folder) {
         return create_file(writer, folder + "/q.txt", "new", Overwrite::no).ok();
       }},
      {"a batch",
       [](const std::string& folder) {
         BatchWrite batch(writer, folder, Overwrite::no);
         return batch.stage("new").ok() && batch.flush().ok() && batch.place(0, "q.txt").ok() &&
                batch.finish().ok();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const mode_t mask = umask(027);
    const bool written = row.write(folder.path().string());
    umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(permission_bits((folder.path() / "q.txt").string()), 0640u);
  }
}

// Temporary files that a killed run left go at the next write into their folder; anything else,
// and a temporary file that a run still writing may hold, stays.
TEST(LeftOvers, OnlyOldTemporaryFilesOfTheWritersOwnPatternGo) {
  enum class Kind { file, folder };
  struct Entry {
    const char* name;
    Kind kind;
    int hours_old;
    bool stays;
  };
  const Entry entries[] = {
      {".quiz-write-Ab3dE9", Kind::file, 2, false},
      {".quiz-write-Xy7zQ1", Kind::file, 0, true},  // a run that is writing now
      {".quiz-write-Ab3dE9x", Kind::file, 2, true},
      {".quiz-write-Ab3d", Kind::file, 2, true},
      {".quiz-write-Ab-dE9", Kind::file, 2, true},
      {"quiz-write-Ab3dE9", Kind::file, 2, true},
      {".quiz-write-Fo1der", Kind::folder, 2, true},
  };
  struct Writer {
    const char* name;
    std::function<void(const std::string& folder)> write;
  };
  const Writer writers[] = {
      {"fix",
       [](const std::string& folder) {
         replace_in_place(writer, folder + "/q.txt", "new", Backup::none);
       }},
      {"import",
       [](const std::string& folder) {
         BatchWrite batch(writer, folder, Overwrite::no);
         batch.stage("new");
         batch.flush();
         batch.place(0, "q.txt");
         batch.finish();
       }},
  };
  for (const Writer& row : writers) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    if (std::string_view(row.name) == "fix") folder.write("q.txt", "old");
    std::set<std::string> expected = {"q.txt"};
    for (const Entry& entry : entries) {
      const fs::path path = folder.path() / entry.name;
      if (entry.kind == Kind::file) folder.write(entry.name, "left over");
      if (entry.kind == Kind::folder) fs::create_directory(path);
      fs::last_write_time(path,
                          fs::file_time_type::clock::now() - std::chrono::hours(entry.hours_old));
      if (entry.stays) expected.insert(entry.name);
    }
    row.write(folder.path().string());
    EXPECT_EQ(names_in(folder.path()), expected);
  }
}

// Where names cannot be exchanged, the old file moves aside before the new one takes the name. A
// run killed at any step leaves the name empty at most until the next run, which puts it right:
// the name then holds the old or the new bytes whole, and beside it only the writer's temporary
// files and, where one was asked for, a backup of the old bytes.
TEST(ReplaceFile, WhereNamesCannotBeExchangedTheNextRunPutsRightAKilledOne) {
  for (const Backup backup : {Backup::keep, Backup::none}) {
    int steps = 0;
    for (int call = 1;; ++call) {
      SCOPED_TRACE(std::string(backup == Backup::keep ? "with" : "without") +
                   " a backup, killed at step " + std::to_string(call));
      TempFolder folder;
      const std::string path = folder.write("q.txt", "old");
      FailingFileWriter killed;
      killed.without_exchange();
      killed.kill_at(call);
      replace_in_place(killed, path, "new", backup);
      if (!killed.killed()) break;  // the replacement ended before that step
      ++steps;
      const std::vector<InterruptedWrite> done = next_run(folder.path());
      for (const InterruptedWrite& write : done) {
        EXPECT_NE(write.outcome, Interrupted::not_put_right);
        EXPECT_NE(write.outcome, Interrupted::kept_apart);
      }
      const std::map<std::string, std::string> files = contents_of(folder.path());
      ASSERT_TRUE(files.contains("q.txt"));
      EXPECT_TRUE(files.at("q.txt") == "old" || files.at("q.txt") == "new") << files.at("q.txt");
      for (const auto& [name, bytes] : files) {
        if (name == "q.txt" || is_temporary_name(name)) continue;
        EXPECT_EQ(name, "q.txt.bak");
        EXPECT_EQ(backup, Backup::keep) << name;
        EXPECT_EQ(bytes, "old") << name;
      }
      EXPECT_TRUE(next_run(folder.path()).empty());
    }
    EXPECT_GT(steps, 10);
  }
}

// Where names cannot be exchanged, a step that fails, once or from then on (as on a full disk),
// leaves the name holding the old bytes, or the new ones once they took it; else the result names
// the file that holds the old bytes, and the next run puts them back. A backup made stays unless
// the name holds the old bytes.
TEST(ReplaceFile, WhereNamesCannotBeExchangedAFailedStepSaysWhereTheOldBytesAre) {
  using Repeat = FailingFileWriter::Repeat;
  const WriteStep steps[] = {WriteStep::create_temporary, WriteStep::write, WriteStep::sync_folder,
                             WriteStep::rename, WriteStep::remove};
  for (const Backup backup : {Backup::keep, Backup::none}) {
    for (const WriteStep step : steps) {
      for (const Repeat repeat : {Repeat::once, Repeat::from_then_on}) {
        for (int occurrence = 1; occurrence <= 6; ++occurrence) {
          SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", from call " +
                       std::to_string(occurrence) + (repeat == Repeat::once ? " once" : " on") +
                       (backup == Backup::keep ? ", with a backup" : ""));
          TempFolder folder;
          const std::string path = folder.write("q.txt", "old");
          FailingFileWriter failing;
          failing.without_exchange();
          failing.fail(step, ENOSPC, occurrence, repeat);
          const WriteResult result = replace_in_place(failing, path, "new", backup);
          std::map<std::string, std::string> files = contents_of(folder.path());
          if (result.ok() || !result.file_unchanged()) {
            EXPECT_EQ(files["q.txt"], "new");
          } else if (result.name_holds_original()) {
            EXPECT_EQ(files["q.txt"], "old");
          } else {
            EXPECT_FALSE(files.contains("q.txt"));
            EXPECT_EQ(files[result.left], "old");
          }
          if (!result.backup.empty()) {
            EXPECT_EQ(files[result.backup], "old");
          }
          next_run(folder.path());
          files = contents_of(folder.path());
          EXPECT_TRUE(files["q.txt"] == "old" || files["q.txt"] == "new") << files["q.txt"];
        }
      }
    }
  }
}

// A note is read back as written, and acted on only when whole and naming a file of its own
// folder, a backup name of that file and a temporary file of the writer's: a note that someone
// else put in the folder cannot lead the next run to rename anything else.
TEST(ReplaceNote, OnlyAWholeNoteOfTheWritersOwnFilesIsRead) {
  const ReplaceNote note{"q.txt", "q.txt.bak.1", ".quiz-write-Ab3dE9", content_print("old"),
                         content_print("new")};
  const std::optional<ReplaceNote> read = read_note(note_text(note));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, note.name);
  EXPECT_EQ(read->aside, note.aside);
  EXPECT_EQ(read->temporary, note.temporary);
  EXPECT_EQ(read->original, note.original);
  EXPECT_EQ(read->replacement, note.replacement);
  struct Row {
    const char* name;
    std::function<void(ReplaceNote&)> change;
  };
  const Row rows[] = {
      {"a file in another folder", [](ReplaceNote& n) { n.name = "../q.txt"; }},
      {"an aside that is no backup of the file", [](ReplaceNote& n) { n.aside = "r.txt"; }},
      {"an aside in another folder", [](ReplaceNote& n) { n.aside = "q.txt.bak/../../x"; }},
      {"a temporary file not of the writer's", [](ReplaceNote& n) { n.temporary = "r.txt"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReplaceNote changed = note;
    row.change(changed);
    EXPECT_FALSE(read_note(note_text(changed)));
  }
  const std::string text = note_text(note);
  EXPECT_FALSE(read_note(text.substr(0, text.size() - 1))) << "cut short";
}

// What the next run does with each state a killed fix can leave, as its note tells: it gives the
// name a whole file where it can, and removes only the files the note names and it recognises.
TEST(ReplaceFile, TheNextRunActsOnlyOnWhatTheNoteNames) {
  constexpr const char* kMissing = nullptr;
  struct Row {
    const char* name;
    const char* at_name;
    const char* aside;
    const char* temporary;
    Interrupted outcome;
    std::map<std::string, std::string> after;
  };
  const Row rows[] = {
      {"killed between the renames",
       kMissing,
       "old",
       "new",
       Interrupted::finished,
       {{"q.txt", "new"}}},
      {"the new file lost", kMissing, "old", kMissing, Interrupted::put_back, {{"q.txt", "old"}}},
      {"killed before the old file moved",
       "old",
       "",
       "new",
       Interrupted::undone,
       {{"q.txt", "old"}}},
      {"killed after the new file took the name",
       "new",
       "old",
       kMissing,
       Interrupted::finished,
       {{"q.txt", "new"}}},
      {"an editor's save took the name",
       "saved",
       "old",
       "new",
       Interrupted::kept_apart,
       {{"q.txt", "saved"}, {"q.txt.bak", "old"}}},
      {"a backup that is not the old file stays",
       "new",
       "other",
       kMissing,
       Interrupted::finished,
       {{"q.txt", "new"}, {"q.txt.bak", "other"}}},
      {"nothing left to put back", kMissing, kMissing, kMissing, Interrupted::not_put_right, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string temporary = ".quiz-write-Ab3dE9";
    const std::pair<std::string, const char*> files[] = {
        {"q.txt", row.at_name}, {"q.txt.bak", row.aside}, {temporary, row.temporary}};
    for (const auto& [name, bytes] : files) {
      if (bytes != kMissing) folder.write(name, bytes);
    }
    folder.write(".quiz-note-Xy7zQ1", note_text({"q.txt", "q.txt.bak", temporary,
                                                 content_print("old"), content_print("new")}));
    const std::vector<InterruptedWrite> done = next_run(folder.path());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].name, "q.txt");
    EXPECT_EQ(done[0].outcome, row.outcome);
    EXPECT_EQ(contents_of(folder.path()), row.after);
  }
}

// A listing of a folder that fails part-way is an error, not a shorter list.
TEST(PosixFileWriter, AFolderListingThatFailsIsAnError) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system calls are filtered on x86-64 only";
#endif
  TempFolder folder;
  folder.write("q.txt", "old");
  EXPECT_TRUE(with_folder_reads_failing([&] {
    const FileWriter::Opened opened = writer.open_folder(folder.path(), FolderLink::refuse);
    int error = 0;
    const std::vector<std::string> names = writer.names_in(opened.handle, "", error);
    writer.close(opened.handle);
    return opened.error == 0 && error == EIO && names.empty();
  }));
}

}  // namespace
}  // namespace quiz::question_files
