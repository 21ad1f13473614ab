// Runs the real quiz-check executable: its summary, exit statuses, options, language, colours
// and default folder, as a user meets them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "question_bank/file_services.h"
#include "support/encoding.h"
#include "support/version.h"
#include "tests/temp_folder.h"

namespace {

struct ProgramRun {
  int exit_status{-1};
  std::string out;
  std::string err;
};

std::string read_all(int descriptor) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return text;  // a pseudo-terminal ends with EIO once the child has gone
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// The environment of a run: only what is given, plus what the sanitizers need.
std::vector<std::string> environment(const std::vector<std::string>& variables) {
  std::vector<std::string> result = variables;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) result.push_back(std::string(name) + "=" + value);
  }
  return result;
}

enum class Output { pipe, terminal, full_disk };

// Runs `program` with `arguments` and `variables`. On a terminal, standard output is a
// pseudo-terminal and what it shows is returned in `out`; on a full disk it is /dev/full, which
// fails every write with ENOSPC.
ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& variables, Output output = Output::pipe) {
  int out_pipe[2];
  int err_pipe[2];
  int terminal = -1;
  int terminal_child = -1;
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  if (output == Output::terminal &&
      openpty(&terminal, &terminal_child, nullptr, nullptr, nullptr) != 0) {
    return {};
  }
  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_strings = environment(variables);
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (auto& s : argv_strings) argv.push_back(s.data());
  for (auto& s : env_strings) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    const int full = output == Output::full_disk ? open("/dev/full", O_WRONLY) : -1;
    dup2(output == Output::terminal ? terminal_child
         : full >= 0                ? full
                                    : out_pipe[1],
         STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (terminal_child >= 0) close(terminal_child);
  ProgramRun result;
  result.out = read_all(output == Output::terminal ? terminal : out_pipe[0]);
  result.err = read_all(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (terminal >= 0) close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string last_line(const std::string& text) {
  std::string trimmed = text.substr(0, text.find_last_not_of("\r\n") + 1);
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

const std::string kProgram = QUIZ_CHECK_EXECUTABLE;

std::string sample_count() {
  return std::to_string(
      quiz::PosixFileServices().list_question_files(quiz::Path{QUIZ_SAMPLE_BANK}).names.count());
}

TEST(QuizCheckProgram, PrintsTheSummaryAndExitsWithTheRightStatus) {
  const std::string n = sample_count();
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
    int exit_status;
    std::string summary;
  };
  const Row rows[] = {
      {"broken files",
       {QUIZ_CHECK_FIXTURES},
       {"LANG=C"},
       1,
       "23 files checked: 1 fine, 6 with warnings, 16 with errors"},
      {"sample bank",
       {QUIZ_SAMPLE_BANK},
       {"LANG=en_US.UTF-8"},
       0,
       n + " files checked: " + n + " fine, 0 with warnings, 0 with errors"},
      {"only warnings",
       {QUIZ_CHECK_FIXTURES "/七行.txt"},
       {},
       0,
       "1 file checked: 0 fine, 1 with warnings, 0 with errors"},
      {"missing file next to a broken one",
       {QUIZ_CHECK_FIXTURES "/没有.txt", QUIZ_CHECK_FIXTURES "/五行.txt"},
       {},
       2,
       "1 file checked: 0 fine, 0 with warnings, 1 with errors; 1 could not be opened or read"},
      {"Chinese",
       {QUIZ_SAMPLE_BANK},
       {"LANG=zh_CN.UTF-8"},
       0,
       "检查了 " + n + " 个文件：" + n + " 个没有问题，0 个有警告，0 个有错误"},
      {"LC_ALL before LANG",
       {QUIZ_SAMPLE_BANK},
       {"LC_ALL=C", "LANG=zh_CN.UTF-8"},
       0,
       n + " files checked: " + n + " fine, 0 with warnings, 0 with errors"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun result = run(kProgram, row.arguments, row.variables);
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(last_line(result.out), row.summary);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "no colours into a pipe";
    EXPECT_EQ(result.err, "");
  }
}

TEST(QuizCheckProgram, SaysNothingButTheSummaryAboutAGoodBank) {
  const ProgramRun result = run(kProgram, {QUIZ_SAMPLE_BANK}, {});
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

TEST(QuizCheckProgram, AnswersHelpVersionAndBadOptions) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
    int exit_status;
    std::string out_start;
    std::string err_start;
  };
  const Row rows[] = {
      {"help",
       {"--help"},
       {},
       0,
       "Usage: quiz-check [--fix [--dry-run] [--no-backup]] [FOLDER|FILE]...\n",
       ""},
      {"help in Chinese", {"-h"}, {"LANG=zh_CN.UTF-8"}, 0, "用法：quiz-check", ""},
      {"version", {"--version"}, {}, 0, std::string("quiz-check ") + quiz::kVersion + "\n", ""},
      {"unknown option",
       {"--frobnicate", QUIZ_SAMPLE_BANK},
       {},
       2,
       "",
       "quiz-check: unknown option '--frobnicate'\n"},
      {"--dry-run without --fix",
       {"--dry-run", QUIZ_SAMPLE_BANK},
       {},
       2,
       "",
       "quiz-check: '--dry-run' goes only with --fix\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun result = run(kProgram, row.arguments, row.variables);
    EXPECT_EQ(result.exit_status, row.exit_status);
    EXPECT_EQ(result.out.substr(0, row.out_start.size()), row.out_start);
    EXPECT_EQ(result.err.substr(0, row.err_start.size()), row.err_start);
    if (row.out_start.empty()) {
      EXPECT_EQ(result.out, "");
    }
  }
}

bool can_open_terminal() {
  int terminal = -1;
  int terminal_child = -1;
  if (openpty(&terminal, &terminal_child, nullptr, nullptr, nullptr) != 0) return false;
  close(terminal);
  close(terminal_child);
  return true;
}

TEST(QuizCheckProgram, ColoursATerminalUnlessNoColorIsSet) {
  if (!can_open_terminal()) GTEST_SKIP() << "this machine gives no pseudo-terminal";
  const std::string broken = QUIZ_CHECK_FIXTURES "/五行.txt";
  const ProgramRun coloured = run(kProgram, {broken}, {"TERM=xterm"}, Output::terminal);
  EXPECT_NE(coloured.out.find("\x1b[1;31m"), std::string::npos) << coloured.out;
  const ProgramRun plain = run(kProgram, {broken}, {"TERM=xterm", "NO_COLOR=1"}, Output::terminal);
  EXPECT_NE(plain.out.find("error:"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
}

TEST(QuizCheckProgram, ChecksTheFolderBesideItsExecutableWithoutArguments) {
  namespace fs = std::filesystem;
  const fs::path installed = fs::path(testing::TempDir()) / "quiz_check_installed";
  fs::remove_all(installed);
  fs::create_directories(installed / "文本");
  fs::copy_file(kProgram, installed / "quiz-check");
  fs::copy_file(QUIZ_CHECK_FIXTURES "/五行.txt", installed / "文本" / "五行.txt");
  const ProgramRun result = run((installed / "quiz-check").string(), {}, {}, Output::pipe);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out.find((installed / "文本" / "五行.txt").string() + ": error:"), 0u)
      << result.out;
  fs::remove_all(installed);
}

TEST(QuizImportProgram, AnswersHelpVersionAndInputsItCannotTake) {
  quiz::testing::TempFolder folder;
  const std::string empty = folder.write("empty.csv", "");
  const std::string input = folder.write("in.csv", "Q?,a,b,c,d,A\nR?,a,b,c,d,B\n");
  const std::string dangling = (folder.path() / "dangling").string();
  std::filesystem::create_symlink(folder.path() / "nowhere", dangling);
  const std::string gbk_xml =
      folder.write("gbk.xml", "<?xml version=\"1.0\" encoding=\"GBK\"?><quiz/>");
  const std::string not_text = folder.write("zero.csv", std::string("a\0,b", 4));
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int exit_status;
    std::string out_start;
    std::string err_start;
  };
  const Row rows[] = {
      {"help", {"--help"}, 0, "Usage: quiz-import [--from csv|tsv|xlsx|ods|moodle-xml|aiken]", ""},
      {"version", {"--version"}, 0, std::string("quiz-import ") + quiz::kVersion + "\n", ""},
      {"no file", {}, 2, "", "quiz-import: name one FILE to import\n"},
      {"unknown format", {"题库.xls"}, 2, "", "quiz-import: cannot tell the format of 题库.xls"},
      {"missing file",
       {"nowhere.csv"},
       2,
       "",
       "quiz-import: cannot import nowhere.csv: there is no such file\n"},
      {"empty file", {empty}, 2, "", "quiz-import: cannot import " + empty + ": it is empty\n"},
      {"folder is a link to nowhere",
       {"--into", dangling, input},
       2,
       "",
       "quiz-import: cannot open the folder " + dangling + ": No such file or directory\n"},
      {"a sheet of a CSV",
       {"--sheet", "题库", input},
       2,
       "",
       "quiz-import: --sheet names a sheet of a workbook (.xlsx or .ods), and " + input +
           " is none\n"},
      {"Moodle XML in an encoding it does not read, on the standard error alone",
       {"--dry-run", gbk_xml},
       2,
       "",
       gbk_xml + ": error: the XML says it is in the encoding \"GBK\""},
      {"input that is not text, on the standard error alone",
       {"--dry-run", not_text},
       2,
       "",
       not_text + ": error: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun result = run(QUIZ_IMPORT_EXECUTABLE, row.arguments, {"LANG=C"});
    EXPECT_EQ(result.exit_status, row.exit_status);
    if (row.out_start.empty()) {
      EXPECT_EQ(result.out, "") << "a refusal goes to the standard error";
    }
    EXPECT_EQ(result.out.substr(0, row.out_start.size()), row.out_start);
    EXPECT_EQ(result.err.substr(0, row.err_start.size()), row.err_start);
  }
}

// Run by root, quiz-import makes no folder and writes no file through a link on the way that
// another user may have made, and names the link.
TEST(QuizImportProgram, FollowsNoLinkOfAnotherUserOnTheWayToItsFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  quiz::testing::TempFolder folder;
  const std::string input = folder.write("in.csv", "Q?,a,b,c,d,A\n");
  std::filesystem::create_directory(folder.path() / "root-only");
  const std::filesystem::path link = folder.path() / "theirs";
  std::filesystem::create_directory_symlink(folder.path() / "root-only", link);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
  for (const char* into : {"题库", ""}) {
    SCOPED_TRACE(into);
    const std::string path = (link / into).string();
    const ProgramRun result = run(QUIZ_IMPORT_EXECUTABLE, {"--into", path, input}, {"LANG=C"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err, "quiz-import: cannot open the folder " + path + ": the symbolic link " +
                              link.string() +
                              " on the way may have been made by another user, and is not "
                              "followed; name the folder it points to\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "root-only"));
  }
}

// Output lost to a full disk is a failure, said on the standard error, as GNU tools do.
TEST(QuizCheckProgram, FailsWhenTheOutputCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no /dev/full";
  quiz::testing::TempFolder folder;
  const std::string input = folder.write("in.csv", "Q?,a,b,c,d,A\nR?,a,b,c,d,B\n");
  const std::string into = (folder.path() / "out").string();
  struct Row {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string err_start;
  };
  const Row rows[] = {
      {"import", QUIZ_IMPORT_EXECUTABLE, {"--into", into, input}, "quiz-import: cannot write"},
      {"import help", QUIZ_IMPORT_EXECUTABLE, {"--help"}, "quiz-import: cannot write"},
      {"check", kProgram, {into}, "quiz-check: cannot write the output"},
      {"check version", kProgram, {"--version"}, "quiz-check: cannot write the output"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun result = run(row.program, row.arguments, {"LANG=C"}, Output::full_disk);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err.substr(0, row.err_start.size()), row.err_start) << result.err;
  }
}

// An author's day: a spreadsheet's CSV (with a header row and quoted commas, once as UTF-8 and
// once as GBK) is imported, a folder of GBK and LF-only files is fixed in place with backups,
// and quiz-check then passes both folders.
TEST(QuizCheckProgram, ImportAndFixGiveFoldersThatCheckClean) {
  const std::string csv =
      "题目,选项A,选项B,选项C,选项D,答案\r\n"
      "\"北京, 上海, 还是广州?\",北京,上海,广州,深圳,北京\r\n"
      "2+2=?,3,4,5,6,B\r\n";
  quiz::testing::TempFolder folder;
  const std::string utf8_csv = folder.write("题库.csv", "\xEF\xBB\xBF" + csv);
  const std::string gbk_csv = folder.write("gbk.csv", *quiz::utf8_to_gb18030(csv));
  for (const std::string& input : {utf8_csv, gbk_csv}) {
    SCOPED_TRACE(input);
    const std::string imported = input + ".导入";
    const ProgramRun run_import = run(QUIZ_IMPORT_EXECUTABLE, {"--into", imported, input}, {});
    EXPECT_EQ(run_import.exit_status, 0) << run_import.out << run_import.err;
    const ProgramRun check = run(kProgram, {imported}, {"LANG=C"});
    EXPECT_EQ(check.exit_status, 0) << check.out;
    EXPECT_EQ(last_line(check.out), "2 files checked: 2 fine, 0 with warnings, 0 with errors");
    // Importing again writes nothing: the questions are there already.
    const ProgramRun again = run(QUIZ_IMPORT_EXECUTABLE, {"--into", imported, input}, {"LANG=C"});
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(last_line(again.out), "0 questions written, 2 skipped (read as " +
                                        std::string(input == gbk_csv ? "GB18030 (GBK)" : "UTF-8") +
                                        ")");
  }

  const std::string gbk =
      *quiz::utf8_to_gb18030("首都?\r\n北京\r\n上海\r\n广州\r\n深圳\r\n北京\r\n");
  const std::string lf = "1+1=?\n1\n2\n3\n4\n2\n";
  folder.write("旧题/gbk.txt", gbk);
  folder.write("旧题/lf.txt", lf);
  const std::string old = (folder.path() / "旧题").string();
  const ProgramRun fix = run(kProgram, {"--fix", old}, {"LANG=C"});
  EXPECT_EQ(fix.exit_status, 0) << fix.out;
  EXPECT_EQ(
      last_line(fix.out),
      "2 files checked: 2 fine, 0 with warnings, 0 with errors; 2 fixed, 0 could not be fixed");
  EXPECT_EQ(quiz::testing::file_bytes(old + "/gbk.txt.bak"), gbk);
  EXPECT_EQ(quiz::testing::file_bytes(old + "/lf.txt.bak"), lf);
  EXPECT_EQ(run(kProgram, {old}, {"LANG=C"}).exit_status, 0);
}

}  // namespace
