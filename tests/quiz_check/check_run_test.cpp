/*
 * Tests quiz-check's run layer: parsing the command line into an action and paths, walking named
 * paths or the default folder with check_paths, reporting paths that cannot be checked, and
 * summing a run into its exit status. A RecordingReporter collects each file's check, each path
 * problem and each fix so the tests can compare them. FailingSystemCalls, wrapped in
 * PosixFileServices, makes a folder read fail part-way. Links are tested only where _WIN32 is not
 * defined.
 */
#include "quiz_check/check_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <set>
#include <string>
#include <vector>

#include "recording_reporter.h"
#include "tests/failing_system_calls.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

TEST(ParseArguments, ReadsPathsAndOptions) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> paths;
    std::string bad_argument;
  };
  // A --help anywhere wins and drops the paths. An unknown option gives a usage error that names
  // it. A lone "-" is a path, and after "--" every argument is a path, even one that looks like an
  // option.
  const Row rows[] = {
      {"nothing", {}, Action::run, {}, ""},
      {"paths in order", {"文本", "a.txt"}, Action::run, {"文本", "a.txt"}, ""},
      {"help", {"a.txt", "--help"}, Action::show_help, {}, ""},
      {"short help", {"-h"}, Action::show_help, {}, ""},
      {"version", {"--version"}, Action::show_version, {}, ""},
      {"unknown option", {"a.txt", "--colour"}, Action::usage_error, {}, "--colour"},
      {"a dash alone is a path", {"-"}, Action::run, {"-"}, ""},
      {"after -- everything is a path", {"--", "--help", "-x"}, Action::run, {"--help", "-x"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Arguments parsed = parse_arguments(row.arguments);
    EXPECT_EQ(parsed.action, row.action);
    EXPECT_EQ(parsed.paths, row.paths);
    EXPECT_EQ(parsed.bad_argument, row.bad_argument);
  }
}

// Lists the fixture folder as the quiz lists a folder: names in byte order, and only files whose
// names are listed. A subfolder named like a question file and a file ending in .text are left
// out.
TEST(CheckPaths, ListsAFolderAsTheQuizDoes) {
  RecordingReporter reporter;
  const Summary summary = check_paths(kFiles, kWriter, {QUIZ_CHECK_FIXTURES}, "", reporter);
  std::vector<std::string> names;
  for (const auto& [path, check] : reporter.files) {
    names.push_back(std::filesystem::path(path).filename().string());
  }
  // Sorted by bytes; the subfolder 子文件夹.txt and the file 名字不对.text are not listed.
  const std::vector<std::string> expected = {
      "cr行尾.txt",         "gbk编码.txt",        "lf行尾.txt",
      "utf16.txt",          "七行.txt",           "五行.txt",
      "全角半角.txt",       "单独的CR.txt",       "单独的LF.txt",
      "只有空行.txt",       "坏字节.txt",         "大小写不同.txt",
      "带BOM.txt",          "末尾字符不完整.txt", "没有结尾换行.txt",
      "空文件.txt",         "空格行.txt",         "空行和第七行.txt",
      "答案不在选项中.txt", "答案多了空格.txt",   "答案对应两个选项.txt",
      "选项重复.txt",       "零字节.txt"};
  EXPECT_EQ(names, expected);
  // The walk finds 23 files: 1 with no findings, 6 with warnings only and 16 with errors. Any
  // error makes the status 1.
  EXPECT_EQ(summary.files_checked, 23);
  EXPECT_EQ(summary.files_fine, 1);
  EXPECT_EQ(summary.files_with_warnings, 6);
  EXPECT_EQ(summary.files_with_errors, 16);
  EXPECT_EQ(exit_status(summary), 1);
}

// The default folder is walked only when no path is given; with a path, only that path is checked
// even though a default is passed.
TEST(CheckPaths, ChecksTheDefaultFolderOnlyWithoutPaths) {
  RecordingReporter reporter;
  check_paths(kFiles, kWriter, {}, QUIZ_SAMPLE_BANK, reporter);
  // The sample bank holds at least 30 question files.
  EXPECT_GE(reporter.files.size(), 30u);
  RecordingReporter named;
  check_paths(kFiles, kWriter, {fixture("五行.txt")}, QUIZ_SAMPLE_BANK, named);
  EXPECT_EQ(named.files.size(), 1u);
}

// Each row pairs a path that cannot be checked with a good fixture. The problem is reported once
// and the good file is still checked. A missing path gives status 2, and a folder with no question
// files gives 1.
TEST(CheckPaths, ReportsPathsThatCannotBeChecked) {
  const std::string empty_folder = ::testing::TempDir() + "quiz_check_empty";
  std::filesystem::remove_all(empty_folder);
  std::filesystem::create_directory(empty_folder);
  struct Row {
    const char* name;
    std::string path;
    PathProblem problem;
    int exit_status;
  };
  const Row rows[] = {
      {"missing", fixture("没有这个文件.txt"), PathProblem::missing, 2},
      {"folder without question files", empty_folder, PathProblem::no_question_files, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingReporter reporter;
    const Summary summary =
        check_paths(kFiles, kWriter, {row.path, fixture("没有结尾换行.txt")}, "", reporter);
    ASSERT_EQ(reporter.problems.size(), 1u);
    EXPECT_EQ(reporter.problems[0].second, row.problem);
    EXPECT_EQ(reporter.files.size(), 1u) << "the other path is still checked";
    EXPECT_EQ(exit_status(summary), row.exit_status);
  }
  std::filesystem::remove_all(empty_folder);
}

#ifndef _WIN32
// With --fix, a link on the way is not followed, and the problem says whether a folder or a file
// was named through it, and names the path to give instead. Only root can give a link to another
// user.
TEST(CheckPaths, WithFixALinkOnTheWayIsNamedForWhatItLeadsTo) {
  // The link own leads to real/sub and others leads to real. As root, lchown hands others to uid
  // 65534, changing the link itself and not its target. Without root, the two rows about others
  // are skipped.
  testing::TempFolder folder;
  folder.write("real/sub/q.txt", "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n");
  const std::filesystem::path own = folder.path() / "own";
  const std::filesystem::path others = folder.path() / "others";
  std::filesystem::create_directory_symlink(folder.path() / "real" / "sub", own);
  std::filesystem::create_directory_symlink(folder.path() / "real", others);
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(lchown(others.c_str(), 65534, 65534), 0);
  }
  struct Row {
    const char* name;
    std::string path;
    PathProblem problem;
    std::string reported;
  };
  const Row rows[] = {
      {"a folder named through a link", own.string(), PathProblem::link_not_fixed, own.string()},
      {"a file in a folder named through a link", (own / "q.txt").string(),
       PathProblem::file_folder_is_link, (own / "q.txt").string()},
      {"a folder through another user's link", (others / "sub").string(),
       PathProblem::link_of_another_user, others.string()},
      {"a file through another user's link", (others / "sub" / "q.txt").string(),
       PathProblem::link_of_another_user_to_file, others.string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows about others need root, because only root can hand a link to another user.
    if (!as_root && row.reported == others.string()) continue;
    RecordingReporter reporter;
    check_paths(kFiles, kWriter, {row.path}, "", reporter, FixMode::fix);
    ASSERT_EQ(reporter.problems.size(), 1u);
    EXPECT_EQ(reporter.problems[0].second, row.problem);
    // The reported path is the one to name instead: for own it is the path as given, and for the
    // other user's link it is the link itself.
    EXPECT_EQ(reporter.problems[0].first, row.reported);
  }
}
#endif

// A folder whose reading fails part-way is an error of the folder, checked or fixed: not one of
// its files is checked or written, since the files read so far are not all it holds.
TEST(CheckPaths, AFolderReadOnlyInPartIsAnErrorOfTheFolder) {
  // Thirty files with LF line ends, so any write that --fix made would show in the folder.
  testing::TempFolder folder;
  std::set<std::string> names;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "q" + std::to_string(i) + ".txt";
    folder.write(name, "问\n甲\n乙\n丙\n丁\n乙\n");  // --fix would make its line ends CR LF
    names.insert(name);
  }
  const std::string path = folder.path().string();
  // The failure comes at the first entry or after nine of the thirty, in each of the three modes.
  for (int entries_read : {0, 9}) {
    for (FixMode mode : {FixMode::check_only, FixMode::dry_run, FixMode::fix}) {
      SCOPED_TRACE("entries read before the failure: " + std::to_string(entries_read) + ", mode " +
                   std::to_string(static_cast<int>(mode)));
      testing::FailingSystemCalls calls;
      calls.fail_folder_reads(entries_read);
      RecordingReporter reporter;
      // PosixFileServices over the failing calls stands in for kFiles, so only the folder read
      // fails.
      const Summary summary =
          check_paths(PosixFileServices(calls), kWriter, {path}, "", reporter, mode);
      ASSERT_EQ(reporter.problems.size(), 1u);
      EXPECT_EQ(reporter.problems[0], std::make_pair(path, PathProblem::cannot_read_folder));
      EXPECT_TRUE(reporter.files.empty());
      EXPECT_TRUE(reporter.fixes.empty());
      // A folder that cannot be read in full gives status 2, as a path that cannot be opened does.
      EXPECT_EQ(exit_status(summary), 2);
      std::set<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.insert(entry.path().filename().string());
      }
      EXPECT_EQ(left, names) << "nothing written, no backup made";
    }
  }
}

// paths_not_opened outranks files_with_errors, giving 2 over 1. Errors outrank warnings, and
// warnings alone still give 0.
TEST(ExitStatus, PutsPathsThatCannotBeOpenedBeforeFileErrors) {
  EXPECT_EQ(exit_status({}), 0);
  EXPECT_EQ(exit_status({.files_checked = 1, .files_with_warnings = 1}), 0);
  EXPECT_EQ(exit_status({.files_checked = 1, .files_with_errors = 1}), 1);
  EXPECT_EQ(exit_status({.files_checked = 1, .files_with_errors = 1, .paths_not_opened = 1}), 2);
}

}  // namespace
}  // namespace quiz::check
