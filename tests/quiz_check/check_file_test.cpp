/*
 * Tests the question-file checker against a folder of fixture files, each expected to give an
 * exact list of findings and an exit status. Each file is run through check_paths with a
 * RecordingReporter, the same walk quiz-check takes for a path on its command line. Findings are
 * compared whole with the operator== defined here, and PrintTo makes a failed comparison show
 * every field. The small builders set only the fields a finding of one kind carries and leave the
 * rest at their defaults, so equality still holds. Further tests compare the checker's six fields
 * and line spans with the quiz's own line picking, and check the reasons given for files the read
 * refuses.
 */
#include "question_files/check_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "question_bank/file_services.h"
#include "question_bank/question_file.h"
#include "question_bank/text_split.h"
#include "question_files/text_scan.h"
#include "quiz_check/check_run.h"
#include "recording_reporter.h"
#include "tests/as_nobody.h"
#include "tests/temp_folder.h"

namespace quiz::question_files {

// Lets gtest print a Finding in a failure message. An absent byte_offset prints as "none", and the
// three near-miss flags print as three digits run together.
void PrintTo(const Finding& f, std::ostream* out) {
  *out << "{kind " << static_cast<int>(f.kind) << ", line " << f.line << ", offset "
       << (f.byte_offset ? std::to_string(*f.byte_offset) : "none") << ", gb18030 "
       << f.decodes_as_gb18030 << ", lines " << f.line_count << ", options " << f.options.count()
       << ", near " << f.near_miss.surrounding_spaces << f.near_miss.letter_case
       << f.near_miss.character_width << ", read " << static_cast<int>(f.read_result) << "}";
}

bool operator==(const Finding& a, const Finding& b) {
  // Compares every field a builder can set, so an expected finding left at a default fails against
  // an actual one that set that field.
  return a.kind == b.kind && a.line == b.line && a.byte_offset == b.byte_offset &&
         a.decodes_as_gb18030 == b.decodes_as_gb18030 && a.line_count == b.line_count &&
         a.options == b.options && a.near_miss == b.near_miss && a.read_result == b.read_result;
}

namespace {

// The checker is the library's; this test runs it through quiz-check's walk too.
using check::check_paths;
using check::fixture;
using check::kFiles;
using check::kWriter;
using check::RecordingReporter;
using check::Summary;

using K = FindingKind;

// Collects option numbers into an OptionSet; for example, {1, 3} names the two options an answer
// matched.
OptionSet options(std::initializer_list<int> numbers) {
  OptionSet set;
  for (int number : numbers) set.add(number);
  return set;
}

Finding at(K kind, int line) { return {kind, line}; }
Finding at_byte(K kind, int line, std::size_t offset, bool gb18030 = false) {
  Finding finding{kind, line, offset};
  finding.decodes_as_gb18030 = gb18030;
  return finding;
}
Finding lines(K kind, int line, int count) {
  Finding finding{kind, line};
  finding.line_count = count;
  return finding;
}
// A finding that names the option numbers it concerns, such as the two options that duplicate each
// other.
Finding with_options(K kind, int line, std::initializer_list<int> numbers) {
  Finding finding{kind, line};
  finding.options = options(numbers);
  return finding;
}
Finding near(int option, NearMiss how) {
  Finding finding = with_options(K::near_miss, 6, {option});
  finding.near_miss = how;
  return finding;
}

// One fixture file, with its expected findings in order and the exit status quiz-check gives for
// it alone. The name field becomes the test instance's name.
struct FixtureRow {
  const char* name;  // the test's name
  const char* file;
  std::vector<Finding> expected;
  int exit_status;
};

// The fixture folder's files, each checked on its own as `quiz-check FILE` checks it.
const std::vector<FixtureRow> kFixtures = {
    {"EmptyFile", "空文件.txt", {at(K::empty, 0)}, 1},
    {"Gbk", "gbk编码.txt", {at_byte(K::not_utf8, 1, 0, true)}, 1},
    {"BadByte", "坏字节.txt", {at_byte(K::not_utf8, 3, 67)}, 1},
    {"CharacterCutAtTheEnd", "末尾字符不完整.txt", {at_byte(K::not_utf8, 6, 64)}, 1},
    {"Utf16", "utf16.txt", {at(K::utf16_byte_order_mark, 1)}, 1},
    {"LfLineEnds", "lf行尾.txt", {at(K::lf_line_ends, 1)}, 1},
    {"CrLineEnds", "cr行尾.txt", {at(K::cr_line_ends, 1)}, 1},
    {"ZeroByte", "零字节.txt", {at_byte(K::zero_byte, 7, 75)}, 1},
    {"FiveLines", "五行.txt", {lines(K::too_few_lines, 0, 5)}, 1},
    {"OnlyBlankLines", "只有空行.txt", {lines(K::too_few_lines, 0, 0)}, 1},
    {"AnswerMatchesNone", "答案不在选项中.txt", {at(K::answer_matches_none, 6)}, 1},
    {"AnswerMatchesTwo",
     "答案对应两个选项.txt",
     {with_options(K::duplicate_options, 4, {1, 3}),
      with_options(K::answer_matches_several, 6, {1, 3})},
     1},
    {"DuplicateOptions", "选项重复.txt", {with_options(K::duplicate_options, 5, {2, 4})}, 0},
    {"Utf8ByteOrderMark", "带BOM.txt", {at(K::utf8_byte_order_mark, 1)}, 0},
    {"SevenLines", "七行.txt", {lines(K::too_many_lines, 7, 7)}, 0},
    {"BlankLinesAndASeventh", "空行和第七行.txt", {lines(K::too_many_lines, 10, 7)}, 0},
    {"AnswerWithASpace",
     "答案多了空格.txt",
     {at(K::answer_matches_none, 6), near(2, {true, false, false})},
     1},
    {"LetterCase",
     "大小写不同.txt",
     {at(K::answer_matches_none, 6), near(2, {false, true, false})},
     1},
    {"CharacterWidth",
     "全角半角.txt",
     {at(K::answer_matches_none, 6), near(3, {false, false, true})},
     1},
    {"LoneCr", "单独的CR.txt", {at(K::lone_cr, 3)}, 0},
    {"LoneLf", "单独的LF.txt", {at(K::lone_lf, 1)}, 0},
    {"NameNotListed", "名字不对.text", {at(K::name_not_listed, 0)}, 0},
    {"SpacesOnlyLine",
     "空格行.txt",
     {at(K::spaces_only_line, 2), at(K::answer_matches_none, 6), lines(K::too_many_lines, 7, 7)},
     1},
    {"NoFinalLineBreak", "没有结尾换行.txt", {}, 0},
};

// Prints a row as its file name, so a failing instance names its fixture.
void PrintTo(const FixtureRow& row, std::ostream* out) { *out << row.file; }

class CheckFixture : public ::testing::TestWithParam<FixtureRow> {};

TEST_P(CheckFixture, FindsWhatIsWrongWithIt) {
  const FixtureRow& row = GetParam();
  SCOPED_TRACE(row.file);
  RecordingReporter reporter;
  // The default folder is empty, so only the named fixture is walked.
  const Summary summary = check_paths(kFiles, kWriter, {fixture(row.file)}, "", reporter);
  // Exactly one file report must exist before reporter.files[0] is read; ASSERT stops the test
  // otherwise.
  ASSERT_EQ(reporter.files.size(), 1u);
  EXPECT_EQ(reporter.files[0].second.findings, row.expected);
  // In the table, any error finding gives status 1, while warnings alone leave it at 0.
  EXPECT_EQ(exit_status(summary), row.exit_status);
}

// Instances are named by each row's ASCII name rather than by index, so a failure names the
// fixture.
INSTANTIATE_TEST_SUITE_P(Fixtures, CheckFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(CheckFile, WarnsAboutLinesThatLookBlankButCount) {
  struct Row {
    const char* name;
    const char* second_line;
    bool warned;
  };
  const Row rows[] = {
      {"spaces", "   ", true},
      {"a tab", "\t", true},
      {"ideographic spaces", "\u3000\u3000", true},
      {"mixed", " \u3000\t", true},
      {"text between spaces", " 北京 ", false},
      {"a full-width letter", "\u3000Ａ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes =
        std::string("问题\r\n") + row.second_line + "\r\nA\r\nB\r\nC\r\nA\r\n";
    const FileCheck check = check_question_bytes(bytes);
    const bool warned = std::find(check.findings.begin(), check.findings.end(),
                                  at(K::spaces_only_line, 2)) != check.findings.end();
    EXPECT_EQ(warned, row.warned);
  }
}

// Every file of a folder and of its subfolders.
std::vector<std::filesystem::path> files_under(const char* folder) {
  std::vector<std::filesystem::path> found;
  // Walks subfolders too and keeps only regular files, so folder entries themselves are dropped.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  return found;
}

// The checker's fields must be the ones the quiz shows, and its line positions must point at them.
TEST(CheckFile, AgreesWithTheQuizOnTheFieldsOfEveryFile) {
  // Checks both the fixtures and the sample bank. The bound of more than 50 files stops an empty
  // or wrongly located folder from passing with nothing compared.
  std::vector<std::filesystem::path> files = files_under(QUIZ_CHECK_FIXTURES);
  for (auto& path : files_under(QUIZ_SAMPLE_BANK)) files.push_back(path);
  ASSERT_GT(files.size(), 50u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    // Appends a CRLF to the quiz's text, so the last line ends like the others even in a file
    // without a final line break.
    const Text buffer = read_question_text(kFiles, Path{path.string()}).text + "\r\n";
    const FileCheck check = check_question_file(kFiles, path.string());
    const std::vector<LineSpan> spans = locate_lines(buffer);
    TextArray pieces;
    // locate_lines must find as many lines as the quiz's split of the same buffer into non-empty
    // CRLF pieces.
    ASSERT_EQ(spans.size(), static_cast<std::size_t>(split_nonempty(buffer, "\r\n", 0, pieces)));
    for (int field = 1; field <= 6; ++field) {
      SCOPED_TRACE(field);
      const Text quiz_field = pick_line(buffer, field);
      // Fields are 1-based for pick_line but 0-based in check.fields, hence field - 1.
      EXPECT_EQ(check.fields[static_cast<std::size_t>(field - 1)], quiz_field);
      // A file may have fewer than six lines, so a span is compared only where one exists.
      if (static_cast<std::size_t>(field) <= spans.size()) {
        const LineSpan& span = spans[static_cast<std::size_t>(field - 1)];
        EXPECT_EQ(buffer.substr(span.offset, span.length), quiz_field);
      }
    }
  }
}

// An unreadable finding carries no line or offset, only the read's reason.
Finding unreadable(ReadResult why) {
  Finding finding{K::unreadable};
  finding.read_result = why;
  return finding;
}

// A file named on the command line that the quiz's read refuses is reported with the read's
// reason; nothing else is asked of the file system.
TEST(CheckFile, ReportsAFileThatCannotBeReadWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "quiz_check_unreadable";
  // Clears any leftover from an earlier run first, since mkfifo fails on a name that already
  // exists.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string fifo = (folder / "fifo.txt").string();
  // The row expects not_regular, so the FIFO must be refused by its type; a read from it would
  // wait for a writer.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = (folder / "large.txt").string();
  std::ofstream(large) << "q\r\n";
  // One byte past kLargestQuestionFile is the smallest size the read must refuse as too_large.
  fs::resize_file(large, kLargestQuestionFile + 1);  // a hole: takes no room on the disk
  struct Row {
    const char* name;
    std::string path;
    ReadResult why;
  };
  const Row rows[] = {
      {"FIFO, opened but never read", fifo, ReadResult::not_regular},
      {"device", "/dev/null", ReadResult::not_regular},
      {"larger than any question file", large, ReadResult::too_large},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingReporter reporter;
    const Summary summary = check_paths(kFiles, kWriter, {row.path}, "", reporter);
    ASSERT_EQ(reporter.files.size(), 1u);
    const std::vector<Finding> expected = {unreadable(row.why)};
    auto findings = reporter.files[0].second.findings;
    // /dev/null is not named like a question file; that finding is not what this test is about.
    std::erase_if(findings, [](const Finding& f) { return f.kind == K::name_not_listed; });
    EXPECT_EQ(findings, expected);
    // Any unreadable file is an error, so the status is 1.
    EXPECT_EQ(exit_status(summary), 1);
  }
  fs::remove_all(folder);
}

// The file has mode 0 inside a 0755 folder, so the folder can be listed and the file found but not
// opened, which gives cannot_open. Root ignores permissions, so the check runs as nobody.
TEST(CheckFile, ReportsAFileWithoutReadPermissionInAFolderAsUnreadable) {
  testing::TempFolder folder;
  const std::string path = folder.write("锁住.txt", "q\r\na\r\nb\r\nc\r\nd\r\na\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  // The lambda folds all its checks into one boolean, which the outcome reports as passed or not.
  const testing::AsNobody outcome = testing::check_as_nobody([&] {
    RecordingReporter reporter;
    const Summary summary = check_paths(kFiles, kWriter, {folder.path().string()}, "", reporter);
    return reporter.files.size() == 1 &&
           reporter.files[0].second.findings ==
               std::vector<Finding>{unreadable(ReadResult::cannot_open)} &&
           exit_status(summary) == 1;
  });
  // Where root cannot be dropped, the test is skipped rather than failed.
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
}

}  // namespace
}  // namespace quiz::question_files
