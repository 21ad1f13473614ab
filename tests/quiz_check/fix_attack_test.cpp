// quiz-check --fix in a folder that another user owns or another program is changing: a link
// swapped in for the file, a file changed between the read and the rename, an author's own
// backup, access control lists and extended attributes, a file of another owner. Nothing outside
// the folder is read or written, nothing is replaced but the file that was read, and nobody gains
// or loses access by a fix.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "question_files/command_line.h"
#include "quiz_check/check_run.h"
#include "quiz_check/console.h"
#include "recording_reporter.h"
#include "tests/as_nobody.h"
#include "tests/question_files/failing_file_writer.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

namespace fs = std::filesystem;
using question_files::FailingFileWriter;
using question_files::WriteFailure;
using question_files::WriteStep;
using testing::TempFolder;

constexpr std::string_view kLf = "1+1=?\n1\n2\n3\n4\n2\n";
constexpr std::string_view kCrLf = "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n";
// A root-only file outside the folder; fixable, so that a fix led to it would change it.
constexpr std::string_view kSentinel = "SENTINEL\n1\n2\n3\n4\n1\n";

// The bytes of the file at `path` itself; empty for a link or anything that is not there.
std::string bytes_unless_link(const fs::path& path) {
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return {};
  std::string bytes;
  char piece[4096];
  for (ssize_t count; (count = read(file, piece, sizeof piece)) > 0;) bytes.append(piece, count);
  close(file);
  return bytes;
}

std::map<std::string, std::string> folder_content(const fs::path& folder) {
  std::map<std::string, std::string> content;
  for (const auto& entry : fs::directory_iterator(folder)) {
    content[entry.path().filename()] = bytes_unless_link(entry.path());
  }
  return content;
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// What quiz-check prints first for one fix of `path`.
std::string first_line(FileWriter& writer, const std::string& path, FixMode mode) {
  std::ostringstream out;
  ConsoleReporter reporter(out, question_files::Language::english, Colour::off);
  check_paths(kFiles, writer, {path}, "", reporter, mode, Backup::keep);
  return out.str().substr(0, out.str().find('\n'));
}

// A folder's owner exchanges the file and a link to a root-only file as fast as the kernel
// lets them, while root fixes the folder again and again. QUIZ_SWAP_SECONDS lengthens the race.
TEST(FixAttack, ALinkSwappedInForTheFileLeadsNowhere) {
  TempFolder folder;
  TempFolder outside;
  const std::string sentinel = outside.write("secret.txt", kSentinel);
  ASSERT_EQ(chmod(sentinel.c_str(), 0600), 0);
  const fs::path file = folder.path() / "q.txt";
  const fs::path link = folder.path() / "swap";  // not a question file name: never listed
  folder.write("q.txt", kLf);
  fs::create_symlink(sentinel, link);

  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    for (;;) renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
  }
  const char* seconds = std::getenv("QUIZ_SWAP_SECONDS");
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 3);
  int fixes = 0;
  int attempts = 0;  // fixes made or refused: the swapping mostly makes the file change under it
  bool leaked = false;
  while (!leaked && std::chrono::steady_clock::now() < end) {
    for (const fs::path& name : {file, link}) {  // whichever is the file now needs fixing again
      const int opened = open(name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
      if (opened >= 0 && write(opened, kLf.data(), kLf.size()) >= 0) close(opened);
    }
    RecordingReporter reporter;
    const Summary summary =
        check_paths(kFiles, kWriter, {folder.path()}, "", reporter, FixMode::fix, Backup::keep);
    fixes += summary.files_fixed;
    attempts += summary.files_fixed + summary.files_not_fixed;
    for (const auto& [name, bytes] : folder_content(folder.path())) {
      leaked = leaked || bytes.find("SENTINEL") != std::string::npos;
      EXPECT_FALSE(name.starts_with(".quiz-write-")) << "a temporary file is left";
      if (name.find(".bak") != std::string::npos) fs::remove(folder.path() / name);
    }
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_FALSE(leaked) << "the sentinel's bytes turned up in the folder";
  EXPECT_EQ(bytes_unless_link(sentinel), kSentinel);
  EXPECT_EQ(mode_of(sentinel), 0600u);
  EXPECT_EQ(folder_content(outside.path()).size(), 1u) << "a file was made beside the sentinel";
  EXPECT_GT(attempts, 0) << "the race never reached a fix";
  RecordProperty("fixes", fixes);
  RecordProperty("attempts", attempts);
}

// A user who owns a folder higher up the path exchanges a folder there with a link to a root-only
// folder, as fast as the kernel lets them, while root fixes the question folder below it again
// and again: no fix reaches the root-only folder, and a refused one names the link.
// QUIZ_SWAP_SECONDS lengthens the race.
TEST(FixAttack, ALinkSwappedInHigherUpThePathLeadsNowhere) {
  if (geteuid() != 0) GTEST_SKIP() << "the attack is on a fix run by root";
  constexpr uid_t kNobody = 65534;
  TempFolder base;
  ASSERT_EQ(chmod(base.path().c_str(), 0755), 0);
  const fs::path home = base.path() / "home";
  const fs::path course = home / "课程";
  const fs::path swap = home / "swap";
  const std::string own = base.write("home/课程/题库/q.txt", kLf);
  const std::string sentinel = base.write("secret/题库/q.txt", kSentinel);
  ASSERT_EQ(chmod(sentinel.c_str(), 0600), 0);
  ASSERT_EQ(chmod((base.path() / "secret").c_str(), 0700), 0);
  for (const fs::path& path : {home, course, course / "题库", fs::path(own)}) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  fs::create_directory_symlink(base.path() / "secret", swap);
  ASSERT_EQ(lchown(swap.c_str(), kNobody, kNobody), 0);

  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(EXIT_FAILURE);
    }
    for (;;) renameat2(AT_FDCWD, course.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  }
  const char* seconds = std::getenv("QUIZ_SWAP_SECONDS");
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 3);
  constexpr int kMostRuns = 2000;
  int runs = 0;
  int refused = 0;
  bool misnamed = false;
  while (runs < kMostRuns && std::chrono::steady_clock::now() < end) {
    ++runs;
    RecordingReporter reporter;
    check_paths(kFiles, kWriter, {(course / "题库").string()}, "", reporter, FixMode::fix,
                Backup::keep);
    for (const auto& [path, problem] : reporter.problems) {
      if (problem != PathProblem::link_of_another_user) continue;
      ++refused;
      misnamed = misnamed || path != course.string();
    }
    if (bytes_unless_link(sentinel) != kSentinel) break;
  }
  kill(swapper, SIGKILL);
  int swapper_status = 0;
  waitpid(swapper, &swapper_status, 0);
  ASSERT_TRUE(WIFSIGNALED(swapper_status)) << "the swapper could not become nobody";
  EXPECT_EQ(bytes_unless_link(sentinel), kSentinel);
  EXPECT_EQ(mode_of(sentinel), 0600u);
  EXPECT_EQ(folder_content(fs::path(sentinel).parent_path()).size(), 1u)
      << "a file was made beside the sentinel";
  EXPECT_GT(refused, 0) << "the race never met the link";
  EXPECT_FALSE(misnamed) << "a refusal named another path than the link";
  RecordProperty("runs", runs);
  RecordProperty("refused", refused);
}

// Appends `line` to `file` from another process, as another program would, and returns that
// process once it has appended, or once its open waits for the read lease that a fix holds on
// the file: the system then tells the lease's holder, with SIGURG here.
pid_t append_from_another_process(const fs::path& file, const std::string& line) {
  sigset_t urgent;
  sigemptyset(&urgent);
  sigaddset(&urgent, SIGURG);
  sigprocmask(SIG_BLOCK, &urgent, nullptr);
  const pid_t appender = fork();
  if (appender == 0) {
    std::ofstream(file, std::ios::app | std::ios::binary) << line;
    _exit(EXIT_SUCCESS);
  }
  const timespec moment{0, 1'000'000};
  siginfo_t exited{};
  while (appender > 0 && sigtimedwait(&urgent, nullptr, &moment) != SIGURG &&
         waitid(P_PID, appender, &exited, WEXITED | WNOHANG | WNOWAIT) == 0 && exited.si_pid == 0) {
  }
  sigprocmask(SIG_UNBLOCK, &urgent, nullptr);
  return appender;
}

// Another program changes the folder between the read and the rename: the fix writes nothing,
// removes its backup, and says why. A change returns the process still making it, to be waited
// for, or 0.
TEST(FixAttack, AFileChangedAfterItWasReadIsNotReplaced) {
  struct Row {
    const char* name;
    std::function<pid_t(const fs::path& file, const std::string& sentinel)> change;
    std::string bytes_after;
  };
  const Row rows[] = {
      {"a line appended",
       [](const fs::path& file, const std::string&) {
         return append_from_another_process(file, "appended\n");
       },
       std::string(kLf) + "appended\n"},
      {"an editor saving a new file under the name",
       [](const fs::path& file, const std::string&) {
         const fs::path saved = file.string() + ".saving";
         std::ofstream(saved, std::ios::binary) << kLf;
         fs::rename(saved, file);
         return pid_t{0};
       },
       std::string(kLf)},
      {"the file swapped for a link",
       [](const fs::path& file, const std::string& sentinel) {
         fs::remove(file);
         fs::create_symlink(sentinel, file);
         return pid_t{0};
       },
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    TempFolder outside;
    const std::string sentinel = outside.write("secret.txt", kSentinel);
    const std::string path = folder.write("q.txt", kLf);
    FailingFileWriter writer;
    pid_t changing = -1;  // changed once, before the first rename
    writer.before(WriteStep::rename, [&] {
      if (changing < 0) changing = row.change(path, sentinel);
    });
    EXPECT_EQ(first_line(writer, path, FixMode::fix),
              path + ": error: cannot fix: the file changed while it was being fixed: " + path +
                  "; nothing was written");
    if (changing > 0) waitpid(changing, nullptr, 0);
    EXPECT_EQ(folder_content(folder.path()),
              (std::map<std::string, std::string>{{"q.txt", row.bytes_after}}));
    EXPECT_EQ(bytes_unless_link(sentinel), kSentinel);
  }
}

// What quiz-check prints first for one fix of `path`, and its exit status.
std::pair<std::string, int> first_line_and_status(FileWriter& writer, const std::string& path,
                                                  Backup backup) {
  std::ostringstream out;
  ConsoleReporter reporter(out, question_files::Language::english, Colour::off);
  const Summary summary = check_paths(kFiles, writer, {path}, "", reporter, FixMode::fix, backup);
  return {out.str().substr(0, out.str().find('\n')), exit_status(summary)};
}

// Where names cannot be exchanged, the old file moves to a backup name before the new file takes
// the name. Another program that saves or writes at any moment of that keeps what it wrote, and
// the fix says what happened and names what it left. `before` runs before the n-th rename: the
// first is the exchange that fails, the second names the note that names the files, the third
// claims the backup name, the fourth moves the old file aside, the fifth gives the new file the
// name.
TEST(FixAttack, WhereNamesCannotBeExchangedNoSaveIsLost) {
  constexpr int kMovingAside = 4;
  constexpr int kTakingTheName = 5;
  auto save_as_an_editor = [](const fs::path& file) {
    std::ofstream(file.string() + ".saving", std::ios::binary) << "saved\n";
    fs::rename(file.string() + ".saving", file);
    return pid_t{0};
  };
  struct Row {
    const char* name;
    int before_rename;
    std::function<pid_t(const fs::path& folder)> change;
    std::string message;  // after "{path}: "
    std::map<std::string, std::string> content;
  };
  const std::string fixed(kCrLf);
  const std::string read(kLf);
  const Row rows[] = {
      {"nobody else", 0, nullptr, "fixed: made every line end CR LF", {{"q.txt", fixed}}},
      {"an editor saving just before the old file moves",
       kMovingAside,
       [&](const fs::path& folder) { return save_as_an_editor(folder / "q.txt"); },
       "error: cannot fix: the file changed while it was being fixed: {path}; nothing was written",
       {{"q.txt", "saved\n"}}},
      {"a line appended just before the old file moves",
       kMovingAside,
       [](const fs::path& folder) {
         return append_from_another_process(folder / "q.txt", "appended\n");
       },
       "error: cannot fix: the file changed while it was being fixed: {path}; nothing was written",
       {{"q.txt", read + "appended\n"}}},
      {"an editor saving while the old file is aside",
       kTakingTheName,
       [&](const fs::path& folder) { return save_as_an_editor(folder / "q.txt"); },
       "error: cannot fix: the file changed while it was being fixed: {path}; nothing was "
       "written; the file as it was read is kept as {path}.bak",
       {{"q.txt", "saved\n"}, {"q.txt.bak", read}}},
      {"a program that opened the old file before it moved",
       kTakingTheName,
       [](const fs::path& folder) {
         return append_from_another_process(folder / "q.txt.bak", "appended\n");
       },
       "error: cannot fix: another program may have written to the file while it was being "
       "fixed: {path}; the fixed file is in place; the old file, with whatever was written to "
       "it, is kept as {path}.bak",
       {{"q.txt", fixed}, {"q.txt.bak", read + "appended\n"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = folder.write("q.txt", kLf);
    FailingFileWriter writer;
    writer.fail(WriteStep::rename, EINVAL);  // the exchange
    int renames = 0;
    pid_t changing = 0;
    writer.before(WriteStep::rename, [&] {
      if (++renames == row.before_rename) changing = row.change(folder.path());
    });
    std::string message = path + ": " + row.message;
    for (std::size_t at; (at = message.find("{path}")) != std::string::npos;) {
      message.replace(at, 6, path);
    }
    const auto [line, status] = first_line_and_status(writer, path, Backup::none);
    EXPECT_EQ(line, message);
    EXPECT_EQ(status, row.change ? question_files::kExitFaults : question_files::kExitClean);
    if (changing > 0) waitpid(changing, nullptr, 0);
    EXPECT_EQ(folder_content(folder.path()), row.content);
  }
}

// Where names cannot be exchanged, a fix that stops while the old file is aside, on a full disk or
// killed, fails naming the file that holds the old bytes, and the next run puts the name right and
// says so, before it checks and fixes the folder as usual.
TEST(FixAttack, AFixLeftHalfWayIsPutRightByTheNextRun) {
  constexpr int kTakingTheName = 5;  // the renames as in WhereNamesCannotBeExchangedNoSaveIsLost
  struct Row {
    const char* name;
    bool killed;
    std::string first_message;  // after "{path}: "; none when killed
    std::string next_message;   // after "{path}: note: a fix that was cut short is "
  };
  const Row rows[] = {
      {"disk full", false,
       "error: cannot fix: cannot put the new file in place of {path}: No space left on device; "
       "the file is not under its name now: the file as it was read is kept as {path}.bak, which "
       "the next quiz-check --fix puts back",
       "undone: the file is back as it was"},
      {"killed", true, "", "finished: the fixed file is in place"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = folder.write("q.txt", kLf);
    auto with_path = [&](std::string text) {
      for (std::size_t at; (at = text.find("{path}")) != std::string::npos;) {
        text.replace(at, 6, path);
      }
      return text;
    };
    FailingFileWriter writer;
    writer.without_exchange();
    int renames = 0;
    if (row.killed) {
      writer.before(WriteStep::rename, [&] {
        if (++renames == kTakingTheName) writer.kill_at(0);
      });
    } else {
      writer.fail(WriteStep::rename, ENOSPC, kTakingTheName,
                  FailingFileWriter::Repeat::from_then_on);
    }
    std::ostringstream first;
    ConsoleReporter first_reporter(first, question_files::Language::english, Colour::off);
    const Summary failed =
        check_paths(kFiles, writer, {path}, "", first_reporter, FixMode::fix, Backup::none);
    EXPECT_FALSE(folder_content(folder.path()).contains("q.txt"));
    if (!row.killed) {
      EXPECT_EQ(first.str().substr(0, first.str().find('\n')),
                with_path("{path}: " + row.first_message));
      EXPECT_EQ(exit_status(failed), question_files::kExitFaults);
    }
    std::ostringstream next;
    ConsoleReporter next_reporter(next, question_files::Language::english, Colour::off);
    const Summary fixed = check_paths(kFiles, kWriter, {folder.path().string()}, "", next_reporter,
                                      FixMode::fix, Backup::none);
    EXPECT_EQ(next.str().substr(0, next.str().find('\n')),
              with_path("{path}: note: a fix that was cut short is " + row.next_message));
    EXPECT_EQ(exit_status(fixed), question_files::kExitClean) << next.str();
    EXPECT_EQ(folder_content(folder.path()),
              (std::map<std::string, std::string>{{"q.txt", std::string(kCrLf)}}));
  }
}

// A step that fails after something was written says what the folder holds now, and the run
// fails.
TEST(FixAttack, AFailureAfterAWriteNamesWhatItLeft) {
  struct Row {
    const char* name;
    WriteStep step;
    int occurrence;
    Backup backup;
    std::string message;                         // after "{path}: error: cannot fix: "
    std::map<std::string, std::string> content;  // a temporary file's name as ".quiz-write-"
  };
  const std::string fixed(kCrLf);
  const std::string read(kLf);
  const Row rows[] = {
      {"the folder not flushed after the backup",
       WriteStep::sync_folder,
       1,
       Backup::keep,
       "cannot flush the folder to the disk after writing the backup of {path}: Input/output "
       "error; the file is as it was; the backup is left as {path}.bak",
       {{"q.txt", read}, {"q.txt.bak", read}}},
      {"the folder not flushed after the new file took the name",
       WriteStep::sync_folder,
       2,
       Backup::keep,
       "cannot flush the folder to the disk after writing {path}: Input/output error; the fixed "
       "file is in place, but may not outlast a crash; the backup is left as {path}.bak",
       {{"q.txt", fixed}, {"q.txt.bak", read}}},
      {"the old file not removed",
       WriteStep::remove,
       1,
       Backup::none,
       "cannot remove the old file after fixing {path}: Input/output error; the fixed file is in "
       "place; the old file is left as {folder}/.quiz-write-",
       {{"q.txt", fixed}, {".quiz-write-", read}}},
      {"the lease cannot be looked at",
       WriteStep::lease,
       1,
       Backup::keep,
       "cannot tell whether another program is writing to {path}: Input/output error; nothing "
       "was written",
       {{"q.txt", read}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = folder.write("q.txt", kLf);
    FailingFileWriter writer;
    writer.fail(row.step, EIO, row.occurrence);
    std::string message = path + ": error: cannot fix: " + row.message;
    for (const auto& [mark, with] :
         {std::pair<std::string, std::string>{"{path}", path}, {"{folder}", folder.path()}}) {
      for (std::size_t at; (at = message.find(mark)) != std::string::npos;) {
        message.replace(at, mark.size(), with);
      }
    }
    std::ostringstream out;
    ConsoleReporter reporter(out, question_files::Language::english, Colour::off);
    const Summary summary =
        check_paths(kFiles, writer, {path}, "", reporter, FixMode::fix, row.backup);
    const std::string lines = out.str();
    EXPECT_EQ(lines.substr(0, message.size()), message);
    EXPECT_EQ(exit_status(summary), question_files::kExitFaults);
    // The file is checked as it is now: once fixed, nothing is said of its old line ends.
    EXPECT_EQ(lines.find("lines end in LF alone") == std::string::npos,
              row.content.at("q.txt") == fixed)
        << lines;
    std::map<std::string, std::string> content;
    for (const auto& [name, bytes] : folder_content(folder.path())) {
      content[name.starts_with(".quiz-write-") ? ".quiz-write-" : name] = bytes;
    }
    EXPECT_EQ(content, row.content);
  }
}

enum class Appending { line_by_line, held_open };

// What a second program does: appends the lines "appended 1" to "appended `lines`", opening the
// file for each line as `echo ... >> file` in a shell loop does, or through one descriptor kept
// open throughout. It writes in bursts with pauses, so that some fixes fall between them.
[[noreturn]] void append_numbered_lines(const fs::path& file, Appending appending, int lines) {
  const int held =
      appending == Appending::held_open ? open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
  for (int number = 1; number <= lines; ++number) {
    const int out = held >= 0 ? held : open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const std::string line = "appended " + std::to_string(number) + "\n";
    if (out < 0 || write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      _exit(EXIT_FAILURE);
    }
    if (held < 0) close(out);
    usleep(number % 8 == 0 ? 3000 : 100);
  }
  _exit(EXIT_SUCCESS);
}

// The numbers of the lines "appended N" in `bytes`, whatever their line ends.
std::set<int> appended_numbers(const std::string& bytes) {
  std::set<int> numbers;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("appended ")) numbers.insert(std::atoi(line.c_str() + 9));
  }
  return numbers;
}

// How one run of --fix on the file went.
enum class Round { replaced, nothing_to_fix, in_use, changed, other };

Round round_of(const Summary& summary, const RecordingReporter& reporter) {
  if (summary.files_fixed == 1) return Round::replaced;
  if (!reporter.fixes.empty()) {
    const bool changed = reporter.fixes[0].second.write.failure == WriteFailure::changed;
    return changed ? Round::changed : Round::other;
  }
  if (reporter.files.size() != 1) return Round::other;
  const auto& findings = reporter.files[0].second.findings;
  if (!findings.empty() && findings[0].read_result == ReadResult::in_use) return Round::in_use;
  return findings.empty() || findings[0].kind != FindingKind::unreadable ? Round::nothing_to_fix
                                                                         : Round::other;
}

// A second program appends numbered lines while --fix fixes the file again and again (each line
// it appends ends in LF alone, so there is always something to fix). The fix waits a moment
// before the new file takes the name, so that appends fall into that moment. Every line
// appended is in the file at the end; a fix that left the file as it was said why (in use, or
// changed while being fixed) and counted as an error.
TEST(FixAttack, AProgramAppendingWhileTheFileIsFixedLosesNoLine) {
  constexpr int kLines = 2000;
  for (const Appending appending : {Appending::line_by_line, Appending::held_open}) {
    SCOPED_TRACE(appending == Appending::line_by_line ? "a file opened for each line"
                                                      : "one descriptor held open");
    TempFolder folder;
    const std::string path = folder.write("q.txt", kLf);
    FailingFileWriter writer;
    writer.before(WriteStep::rename, [] { usleep(1000); });
    const pid_t appender = fork();
    ASSERT_GE(appender, 0);
    if (appender == 0) append_numbered_lines(path, appending, kLines);
    std::map<Round, int> rounds;
    int appender_status = 0;
    while (waitpid(appender, &appender_status, WNOHANG) == 0) {
      RecordingReporter reporter;
      const Summary summary =
          check_paths(kFiles, writer, {path}, "", reporter, FixMode::fix, Backup::none);
      const Round round = round_of(summary, reporter);
      ++rounds[round];
      if (round == Round::in_use || round == Round::changed) {
        EXPECT_NE(exit_status(summary), question_files::kExitClean);
      }
      usleep(100);  // leaves the appender a share of the processor
    }
    ASSERT_TRUE(WIFEXITED(appender_status) && WEXITSTATUS(appender_status) == EXIT_SUCCESS);
    const std::set<int> found = appended_numbers(bytes_unless_link(path));
    int lost = 0;
    for (int number = 1; number <= kLines; ++number) lost += found.contains(number) ? 0 : 1;
    EXPECT_EQ(lost, 0) << "lines appended during the fix were lost";
    EXPECT_EQ(rounds[Round::other], 0) << "a fix left the file without saying why";
    EXPECT_EQ(folder_content(folder.path()).size(), 1u) << "a temporary file or backup is left";
    const std::string style = appending == Appending::line_by_line ? "line_by_line" : "held_open";
    RecordProperty(style + "_replaced", rounds[Round::replaced]);
    RecordProperty(style + "_in_use", rounds[Round::in_use]);
    RecordProperty(style + "_changed", rounds[Round::changed]);
    RecordProperty(style + "_lost", lost);
  }
}

TEST(FixAttack, SaysWhichBackupWasMadeAndLeavesLinksAlone) {
  struct Row {
    const char* name;
    FixMode mode;
    bool link;
    std::string message;
  };
  const Row rows[] = {
      {"an older backup kept", FixMode::fix, false,
       "fixed: made every line end CR LF; the old file is kept as {folder}/q.txt.bak.1"},
      {"the same said by a dry run", FixMode::dry_run, false,
       "would fix: made every line end CR LF; the old file is kept as {folder}/q.txt.bak.1"},
      {"a link to a file elsewhere", FixMode::fix, true,
       "error: cannot fix: a symbolic link to {outside}/q.txt, which --fix does not follow; to "
       "fix that file, name it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    TempFolder outside;
    const std::string target = outside.write("q.txt", kLf);
    folder.write("q.txt.bak", "the author's own");
    const fs::path path = folder.path() / "q.txt";
    if (row.link) {
      fs::create_symlink(target, path);
    } else {
      folder.write("q.txt", kLf);
    }
    std::string message = path.string() + ": " + row.message;
    for (const auto& [mark, with] : {std::pair<std::string, std::string>{"{folder}", folder.path()},
                                     {"{outside}", outside.path()}}) {
      if (const auto at = message.find(mark); at != std::string::npos) {
        message.replace(at, mark.size(), with);
      }
    }
    EXPECT_EQ(first_line(kWriter, path, row.mode), message);
    EXPECT_EQ(bytes_unless_link(folder.path() / "q.txt.bak"), "the author's own");
    EXPECT_EQ(bytes_unless_link(target), kLf);
    EXPECT_EQ(fs::exists(folder.path() / "q.txt.bak.1"), row.mode == FixMode::fix && !row.link);
  }
}

// An access control list in the kernel's form (linux/posix_acl_xattr.h): the owner may read and
// write, the user nobody may read, nobody else anything.
std::string acl_letting_nobody_read() {
  std::string acl;
  auto add = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&permissions), 2);
    acl.append(reinterpret_cast<const char*>(&id), 4);
  };
  const std::uint32_t version = 2;
  acl.append(reinterpret_cast<const char*>(&version), 4);
  constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
  add(0x01, 6, kUndefined);  // the owner
  add(0x02, 4, 65534);       // the user nobody
  add(0x04, 0, kUndefined);  // the group
  add(0x10, 4, kUndefined);  // the mask
  add(0x20, 0, kUndefined);  // others
  return acl;
}

std::map<std::string, std::string> extended_attributes(const fs::path& path) {
  std::map<std::string, std::string> attributes;
  char names[4096];
  const ssize_t size = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t length = getxattr(path.c_str(), names + at, value, sizeof value);
    attributes[names + at] =
        std::string(value, static_cast<std::size_t>(std::max<ssize_t>(0, length)));
  }
  return attributes;
}

TEST(FixAttack, KeepsAccessControlListsAndExtendedAttributes) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", kLf);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  const std::string acl = acl_letting_nobody_read();
  if (setxattr(path.c_str(), "user.origin", "teacher", 7, 0) != 0 ||
      setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes or ACLs";
  }
  // The folder's default list would give every new file to nobody to read: not the fixed file.
  ASSERT_EQ(setxattr(folder.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
            0);
  const auto before = extended_attributes(path);
  const mode_t mode = mode_of(path);  // its group bits are the list's mask now
  RecordingReporter reporter;
  const Summary summary =
      check_paths(kFiles, kWriter, {path}, "", reporter, FixMode::fix, Backup::keep);
  EXPECT_EQ(summary.files_fixed, 1);
  EXPECT_EQ(bytes_unless_link(path), kCrLf);
  for (const std::string& file : {path, path + ".bak"}) {
    EXPECT_EQ(extended_attributes(file), before) << file;
    EXPECT_EQ(mode_of(file), mode) << file;
  }
  // A file without a list of its own does not get the folder's.
  const std::string plain = folder.write("plain.txt", kLf);  // made with the default list
  ASSERT_EQ(removexattr(plain.c_str(), "system.posix_acl_access"), 0);
  ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
  check_paths(kFiles, kWriter, {plain}, "", reporter, FixMode::fix, Backup::none);
  EXPECT_EQ(extended_attributes(plain), (std::map<std::string, std::string>{}));
  EXPECT_EQ(mode_of(plain), 0600u);
}

// A user who may write the folder but does not own the file cannot give the fixed file to its
// owner: the file is left as it was, instead of becoming theirs.
TEST(FixAttack, AFileThatCannotKeepItsOwnerIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user than nobody";
  TempFolder folder;
  const std::string path = folder.write("q.txt", kLf);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const testing::AsNobody outcome = testing::check_as_nobody([&] {
    return first_line(kWriter, path, FixMode::fix) ==
           path + ": error: cannot fix: cannot keep the owner and group of " + path +
               ": Operation not permitted; the file is as it was";
  });
  chmod(folder.path().c_str(), 0700);
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
  EXPECT_EQ(folder_content(folder.path()),
            (std::map<std::string, std::string>{{"q.txt", std::string(kLf)}}));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
}

}  // namespace
}  // namespace quiz::check
