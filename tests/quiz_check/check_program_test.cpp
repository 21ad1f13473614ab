// A whole run of quiz-check, and the fix it offers where it was started without a command line.

#include "quiz_check/check_program.h"

#include <gtest/gtest.h>

#include <sstream>

#include "question_files/command_line.h"
#include "question_files/tool_console.h"
#include "recording_reporter.h"
#include "support/encoding.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

// A valid six-line question in UTF-8 with CRLF line ends. Its GB18030 form is the file that needs
// fixing, and a fix must turn it back into exactly these bytes.
constexpr std::string_view kClean = "首都?\r\n北京\r\n上海\r\n广州\r\n深圳\r\n北京\r\n";

// Whether program.ask is set at all, and if it is, what it answers.
enum class Teacher { absent, says_yes, says_no };

TEST(FixOffer, AskedOnlyWithoutFixAndOnlyForAFileItWouldChange) {
  const std::string gbk = *utf8_to_gb18030(kClean);
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    Teacher teacher;
    bool asked;
    bool fixed;
    int status;
  };
  // Only the GBK file, run without --fix and with someone to ask, is asked. --dry-run with --fix
  // neither asks nor writes, yet exits 0. A clean file is never asked about.
  const Row rows[] = {
      {"yes fixes with a backup", gbk, {}, Teacher::says_yes, true, true, 0},
      {"no leaves the file as it was", gbk, {}, Teacher::says_no, true, false, 1},
      {"nobody to ask", gbk, {}, Teacher::absent, false, false, 1},
      {"--fix given: fixed without a question", gbk, {"--fix"}, Teacher::says_no, false, true, 0},
      {"--dry-run given: nothing written, nothing asked",
       gbk,
       {"--fix", "--dry-run"},
       Teacher::says_yes,
       false,
       false,
       0},
      {"nothing to fix", std::string(kClean), {}, Teacher::says_yes, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempFolder folder;
    // As the tool's entry on Windows hands it over; nothing changes on Linux.
    const std::string path =
        question_files::with_forward_slashes(folder.write("题.txt", row.bytes));
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> questions;
    // English with colour off, so the question can be searched for by its English text.
    CheckProgram program{kFiles, kWriter, Language::english, Colour::off, "", out, err};
    // Leaving ask unset stands for a run with nobody to answer.
    if (row.teacher != Teacher::absent) {
      program.ask = [&](const std::string& question) {
        questions.push_back(question);
        return row.teacher == Teacher::says_yes;
      };
    }
    std::vector<std::string> arguments = row.options;
    arguments.push_back(path);

    EXPECT_EQ(run_check(arguments, program), row.status) << out.str();
    EXPECT_EQ(questions.size(), row.asked ? 1u : 0u);
    if (row.asked && !questions.empty()) {
      // A single file named on the command line gives the count 1 in the question.
      EXPECT_NE(questions[0].find("Fix 1 file now"), std::string::npos);
    }
    // A backup counts only if it exists and holds the original bytes.
    const bool backup_made = std::filesystem::exists(testing::system_path(path + ".bak")) &&
                             testing::file_bytes(path + ".bak") == row.bytes;
    // A fix must give kClean exactly; otherwise the file must be untouched.
    EXPECT_EQ(testing::file_bytes(path), row.fixed ? std::string(kClean) : row.bytes);
    EXPECT_EQ(backup_made, row.fixed);
  }
}

// The advice for a file in GBK names a conversion the system can run: iconv on Linux, and on
// Windows, which has no iconv, the tool's own fix.
TEST(CheckProgram, AdvisesAConversionThisSystemCanRun) {
  testing::TempFolder folder;
  const std::string path =
      question_files::with_forward_slashes(folder.write("题.txt", *utf8_to_gb18030(kClean)));
  std::ostringstream out;
  std::ostringstream err;
  CheckProgram program{kFiles, kWriter, Language::english, Colour::off, "", out, err};
  // Only the advice on out is checked here, not the run's status.
  run_check({path}, program);
  EXPECT_NE(out.str().find("convert it to UTF-8 with quiz-check --fix"), std::string::npos)
      << out.str();
#ifdef _WIN32
  EXPECT_EQ(out.str().find("iconv"), std::string::npos) << out.str();
#else
  EXPECT_NE(out.str().find("iconv -f GB18030 -t UTF-8"), std::string::npos) << out.str();
#endif
}

}  // namespace
}  // namespace quiz::check
