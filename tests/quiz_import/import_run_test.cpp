/*
 * Tests quiz-import from its arguments to the files it leaves: parse_arguments, import_questions
 * reading CSV, TSV, Aiken, XML and workbook input into one question file per item, and the text
 * that summary_line, skip_reason_text and print_report make of the ImportReport, with exit_status.
 * Writing goes through an injected writer: the POSIX one, or a FailingFileWriter whose before
 * hooks count or interrupt a WriteStep and whose fail makes a chosen call of a step return an
 * errno. Each test imports into its own TempFolder and reads back what is there with names_in and
 * testing::file_bytes. Some tests fork, run as nobody or watch opens with inotify, so the file
 * needs Linux.
 */
#include "quiz_import/run/import_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/check_file.h"
#include "quiz_import/import_arguments.h"
#include "quiz_import/import_console.h"
#include "quiz_window/check_answer.h"
#include "quiz_window/load_question.h"
#include "support/encoding.h"
#include "tests/as_nobody.h"
#include "tests/fakes.h"
#include "tests/process_memory.h"
#include "tests/question_files/failing_file_writer.h"
#include "tests/question_formats/workbook_archives.h"
#include "tests/temp_run_directory.h"

namespace quiz::import {
namespace {

namespace fs = std::filesystem;
// The writer the program itself uses, for tests that need no failure and no hook.
question_files::PosixFileWriter kWriter;
using formats::SheetChoice;

using formats::xlsx_of;
using testing::TempFolder;

// Reads written files back for check_question_file.
const PosixFileServices kFiles;

// As a spreadsheet saves it: a byte-order mark, a header row, quoted commas and quotes.
constexpr std::string_view kSpreadsheet =
    "\xEF\xBB\xBF题目,选项A,选项B,选项C,选项D,答案\r\n"
    "1+1=?,1,2,3,4,B\r\n"
    "\"北京, 上海, 还是广州?\",北京,上海,广州,深圳,北京\r\n"
    "\"他说\"\"好\"\"吗\",是,否,也许,不知道,A\r\n";

// A set, so tests compare names whatever the listing order; temporary files are listed too, which
// is how a test sees that none was left.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The fixture's bytes, not its path: import_questions takes the input's content.
std::string fixture(const std::string& name) {
  return testing::file_bytes(std::string(QUIZ_FORMAT_FIXTURES) + "/" + name);
}

// Drops the first three bytes, the byte-order mark, so callers must pass text that starts with it;
// the dereference takes the conversion to succeed.
std::string gbk(std::string_view utf8) {
  return *utf8_to_gb18030(utf8.substr(3));  // without the mark, as Excel writes GBK
}

// Each row gives the arguments after the program name and what they parse to; after "--" the next
// word is a file even if it looks like an option, --help wins over a file given with it, and "ods"
// maps to the one workbook format.
TEST(ParseArguments, ReadsOptionsAndOneFile) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::optional<Format> format;
    std::optional<std::string> folder;
    Mode mode;
    Overwrite overwrite;
    std::string input;
  };
  const Row rows[] = {
      {"file alone", {"q.csv"}, Action::run, {}, {}, Mode::write, Overwrite::no, "q.csv"},
      {"every option",
       {"--from", "tsv", "--into=题", "--dry-run", "--overwrite", "q"},
       Action::run,
       Format::tsv,
       "题",
       Mode::dry_run,
       Overwrite::yes,
       "q"},
      {"--from=aiken",
       {"--from=aiken", "q"},
       Action::run,
       Format::aiken,
       {},
       Mode::write,
       Overwrite::no,
       "q"},
      {"after --, a file",
       {"--", "--help"},
       Action::run,
       {},
       {},
       Mode::write,
       Overwrite::no,
       "--help"},
      {"help", {"--help", "q"}, Action::show_help, {}, {}, Mode::write, Overwrite::no, ""},
      {"no file", {"--dry-run"}, Action::usage_error, {}, {}, Mode::write, Overwrite::no, ""},
      {"two files", {"a", "b"}, Action::usage_error, {}, {}, Mode::write, Overwrite::no, ""},
      {"--from moodle-xml",
       {"--from=moodle-xml", "q"},
       Action::run,
       Format::moodle_xml,
       {},
       Mode::write,
       Overwrite::no,
       "q"},
      {"--from ods",
       {"--from", "ods", "q"},
       Action::run,
       Format::workbook,
       {},
       Mode::write,
       Overwrite::no,
       "q"},
      {"unknown format",
       {"--from", "xls", "a"},
       Action::usage_error,
       {},
       {},
       Mode::write,
       Overwrite::no,
       ""},
      {"--into without a folder",
       {"a", "--into"},
       Action::usage_error,
       {},
       {},
       Mode::write,
       Overwrite::no,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Arguments parsed = parse_arguments(row.arguments);
    EXPECT_EQ(parsed.action, row.action);
    // For help and usage errors only the action is checked.
    if (row.action != Action::run) continue;
    EXPECT_EQ(parsed.format, row.format);
    EXPECT_EQ(parsed.folder, row.folder);
    EXPECT_EQ(parsed.mode, row.mode);
    EXPECT_EQ(parsed.overwrite, row.overwrite);
    EXPECT_EQ(parsed.input, row.input);
  }
  // --sheet takes its name as the next word or after "=", spaces kept; an empty name is a usage
  // error.
  EXPECT_EQ(parse_arguments({"--sheet", "期末", "q.xlsx"}).sheet, "期末");
  EXPECT_EQ(parse_arguments({"--sheet=旧 题库", "q.xlsx"}).sheet, "旧 题库");
  EXPECT_EQ(parse_arguments({"--sheet=", "q.xlsx"}).action, Action::usage_error);
}

// The same three rows, as UTF-8 with a mark and as GBK without one, must give the same files; a
// "?" or a quote in a question becomes "_" in its name, while commas and spaces stay.
TEST(ImportQuestions, SpreadsheetCsvInUtf8OrGbkGivesFilesThatCheckClean) {
  const std::set<std::string> expected = {"1+1=_.txt", "北京, 上海, 还是广州_.txt",
                                          "他说_好_吗.txt"};
  for (const std::string& input : {std::string(kSpreadsheet), gbk(kSpreadsheet)}) {
    TempFolder folder;
    const std::string into = folder.path().string();
    const ImportReport report =
        import_questions(kWriter, input, Format::csv, into, Mode::write, Overwrite::no);
    EXPECT_EQ(report.input.head.header_line, 1);
    EXPECT_TRUE(report.skipped.empty());
    ASSERT_EQ(report.written.size(), 3u);
    EXPECT_EQ(report.written[1].line, 3);
    EXPECT_EQ(names_in(into), expected);
    for (const Written& written : report.written) {
      EXPECT_TRUE(question_files::check_question_file(kFiles, written.path).findings.empty())
          << written.path;
    }
    // A question file is the question, four options and the right option's text, each ended by
    // CRLF: answer B of "1+1=?" is written as "2".
    EXPECT_EQ(testing::file_bytes(into + "/1+1=_.txt"), "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n");
    // No skip and no stop give exit 0.
    EXPECT_EQ(exit_status(report), 0);
  }
}

// A workbook's numbers become the options as the sheet shows them, and the summary names the
// sheet that was read, not an encoding.
TEST(ImportQuestions, AWorkbooksQuestionsHoldItsNumbersAsShown) {
  TempFolder folder;
  const std::string into = folder.path().string();
  // Each option is the text the cell shows under its number format, and the last line repeats the
  // right option's text.
  const ImportReport report = import_questions(kWriter, fixture("formats.xlsx"), Format::workbook,
                                               into, Mode::write, Overwrite::no);
  ASSERT_EQ(report.written.size(), 2u);
  EXPECT_EQ(testing::file_bytes(report.written[0].path),
            "1/8 = ?\r\n12.5%\r\n1,000\r\n2024-03-01\r\n12.50\r\n12.5%\r\n");
  EXPECT_EQ(testing::file_bytes(report.written[1].path),
            "Which is a date?\r\n2024年3月1日\r\n1.23E+04\r\n(3.50)\r\n1:30 PM\r\n"
            "2024年3月1日\r\n");
  // A workbook's summary names the sheet read rather than an encoding.
  EXPECT_EQ(summary_line(report, Mode::write, question_files::Language::english),
            "2 questions written, 0 skipped (read sheet \"题库\")");
}

TEST(SummaryLine, SaysWhatWasReadAndNamesFormatsImportedAsGeneral) {
  struct Row {
    const char* name;
    ImportReport report;
    std::string english;
    std::string chinese;
  };
  // The reports are built by hand and hold no items, so only the part in parentheses differs from
  // row to row.
  ImportReport csv;
  csv.input.encoding = SourceEncoding::gb18030;
  ImportReport moodle;
  moodle.format = Format::moodle_xml;
  ImportReport workbook;
  workbook.format = Format::workbook;
  // The newline in the sheet name is printed as a backslash and "n" in both languages, keeping the
  // summary to one line.
  workbook.input.sheet_name = "题\n库";
  ImportReport unshown = workbook;
  // Pairs of format id and code; a format with an empty code is named by its id as built-in.
  unshown.input.unshown_formats = {{164, "[DBNum1]0"}, {7, ""}};
  ImportReport many = workbook;
  // Seven formats, ids 164 to 170: five are named and the other 2 only counted.
  for (int id = 164; id < 171; ++id) many.input.unshown_formats.push_back({id, "b"});
  ImportReport all_hidden = workbook;
  // first_hidden says the first sheet was read because none was visible.
  all_hidden.input.sheet_choice = SheetChoice::first_hidden;
  ImportReport titled = csv;
  titled.input.head.title_lines = {1, 3};
  const std::string general = "; number formats imported as General, not as the sheet shows them: ";
  const Row rows[] = {
      {"CSV", csv, "read as GB18030 (GBK)", "按 GB18030 (GBK) 读取"},
      {"Moodle XML", moodle, "read as Moodle XML", "按 Moodle XML 读取"},
      {"workbook", workbook, "read sheet \"题\\n库\"", "读取工作表“题\\n库”"},
      {"workbook, formats not shown", unshown,
       "read sheet \"题\\n库\"" + general + "\"[DBNum1]0\", built-in format 7",
       "读取工作表“题\\n库”；这些数字格式按常规格式导入，与工作表里显示的不同：“[DBNum1]"
       "0”、内置格式 7"},
      {"workbook, many formats not shown", many,
       "read sheet \"题\\n库\"" + general + "\"b\", \"b\", \"b\", \"b\", \"b\" and 2 more",
       "读取工作表“题\\n库”；这些数字格式按常规格式导入，与工作表里显示的不同：“b”、“b”、“b”、“b”、"
       "“b” 等另外 2 个"},
      {"workbook, every sheet hidden", all_hidden,
       "read sheet \"题\\n库\", the first, as every sheet is hidden",
       "读取工作表“题\\n库”：所有工作表都是隐藏的，读取了第一个"},
      {"CSV under a title", titled,
       "read as GB18030 (GBK); lines 1, 3 above the header are a title, not imported",
       "按 GB18030 (GBK) 读取；表头上方的第 1、3 行是标题，不导入"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(summary_line(row.report, Mode::write, question_files::Language::english),
              "0 questions written, 0 skipped (" + row.english + ")");
    EXPECT_EQ(summary_line(row.report, Mode::write, question_files::Language::chinese),
              "写入了 0 道题，跳过 0 道（" + row.chinese + "）");
  }
}

// A bank as generators write it: the old sheet, hidden, before the one in use, a merged title
// above the header, and an answer that a formula computes but whose value was never saved.
TEST(ImportQuestions, AWorkbookGivesTheQuestionsOfTheSheetTheTeacherSees) {
  // The xlsx and ods fixtures of the same bank must give the same result.
  for (const char* name : {"bank.xlsx", "bank.ods"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string into = folder.path().string();
    const ImportReport report = import_questions(kWriter, fixture(name), Format::workbook, into,
                                                 Mode::write, Overwrite::no);
    EXPECT_EQ(report.input.head.title_lines, std::vector<int>{1});
    EXPECT_EQ(report.input.head.header_line, 2);
    ASSERT_EQ(report.written.size(), 1u);
    EXPECT_EQ(testing::file_bytes(report.written[0].path), "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n");
    EXPECT_TRUE(
        question_files::check_question_file(kFiles, report.written[0].path).findings.empty());
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].line, 4);
    EXPECT_EQ(
        skip_reason_text(report.skipped[0], Format::workbook, question_files::Language::english),
        "cell F4 holds a formula whose value was never saved in the file: open the file "
        "in Excel or LibreOffice, save it, and import it again");
    // The skip is a fault, so the exit status is 1 though nothing stopped.
    EXPECT_EQ(exit_status(report), 1);
    const std::string summary =
        summary_line(report, Mode::write, question_files::Language::english);
    EXPECT_NE(summary.find("(read sheet \"期末\"; passed over the hidden sheet \"旧题库\"; line 1 "
                           "above the header is a title, not imported)"),
              std::string::npos)
        << summary;
  }
  // The last value, 28, is the column: A to Z are 1 to 26, so 27 is AA and 28 is AB.
  Skip far_right{9, SkipReason::draft};
  far_right.draft = {9, {}, {}, {}, DraftProblem::formula_without_value, 28};
  EXPECT_EQ(skip_reason_text(far_right, Format::workbook, question_files::Language::chinese),
            "单元格 AB9 里的公式在文件里没有保存计算结果：请用 Excel 或 LibreOffice "
            "打开这个文件，保存后再导入");
}

// --sheet reads a sheet by its name, hidden or not; a name the workbook lacks refuses the input
// and lists the sheets it has.
TEST(ImportQuestions, ASheetIsReadByItsNameOrTheSheetsThereAreAreListed) {
  for (const char* name : {"bank.xlsx", "bank.ods"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string into = folder.path().string();
    // A hidden sheet named by --sheet is read; in a dry run the written path is where the file
    // would go.
    const ImportReport named =
        import_questions(kWriter, fixture(name), Format::workbook, into, Mode::dry_run,
                         Overwrite::no, nullptr, std::string("旧题库"));
    ASSERT_EQ(named.written.size(), 1u);
    EXPECT_EQ(named.written[0].path, into + "/旧题_.txt");
    // The summary marks the named sheet as hidden.
    EXPECT_NE(summary_line(named, Mode::dry_run, question_files::Language::chinese)
                  .find("读取工作表“旧题库”（隐藏）"),
              std::string::npos);
    const ImportReport missing =
        import_questions(kWriter, fixture(name), Format::workbook, into, Mode::dry_run,
                         Overwrite::no, nullptr, std::string("题库"));
    // A sheet the workbook lacks refuses the input whole: exit 2, nothing written.
    EXPECT_EQ(exit_status(missing), 2);
    for (const auto& [language, expected] :
         {std::pair{
              question_files::Language::english,
              "in: error: the workbook has no sheet named \"题库\"; its sheets are \"旧题库\" "
              "(hidden), \"期末\"\n"},
          std::pair{
              question_files::Language::chinese,
              "in: "
              "错误：工作簿里没有名为“题库”的工作表；它的工作表有：“旧题库”（隐藏）、“期末”\n"}}) {
      std::ostringstream out;
      // The error is one line after the input's name, listing each sheet with its hidden mark.
      print_report(out, "in", missing, Mode::dry_run, language);
      EXPECT_EQ(out.str(), expected);
    }
  }
}

// Q.txt holds another text and Q (3).txt the third row's question. Row 1 finds Q.txt taken and
// writes Q (2).txt; row 2 finds Q (3).txt holding a question with another answer and goes on to Q
// (4).txt; row 3 finds itself in Q (3).txt and is skipped as already there.
TEST(ImportQuestions, NamesAreUniqueAndExistingFilesAreKept) {
  TempFolder folder;
  const std::string into = folder.path().string();
  folder.write("Q.txt", "someone else's question\r\n");
  folder.write("Q (3).txt", "Q\r\na\r\nb\r\nc\r\nd\r\nc\r\n");
  const std::string input = "Q,a,b,c,d,a\nQ,a,b,c,d,b\nQ,a,b,c,d,c\n";
  ImportReport report =
      import_questions(kWriter, input, Format::csv, into, Mode::write, Overwrite::no);
  ASSERT_EQ(report.written.size(), 2u);
  EXPECT_EQ(report.written[0].path, into + "/Q (2).txt");
  EXPECT_EQ(report.written[1].path, into + "/Q (4).txt");
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].reason, SkipReason::already_there);
  EXPECT_EQ(report.skipped[0].line, 3);
  EXPECT_EQ(exit_status(report), 0);  // a question that is there already is no fault
  EXPECT_EQ(testing::file_bytes(into + "/Q.txt"), "someone else's question\r\n");

  // With Overwrite::yes the name is replaced in place rather than a new copy number taken.
  report =
      import_questions(kWriter, "Q,a,b,c,d,d\n", Format::csv, into, Mode::write, Overwrite::yes);
  ASSERT_EQ(report.written.size(), 1u);
  EXPECT_EQ(testing::file_bytes(into + "/Q.txt"), "Q\r\na\r\nb\r\nc\r\nd\r\nd\r\n");
}

// The folder is listed once: only the names it holds are read before a question takes one, so
// that a file costs the same whatever the folder holds. A dry run looks at every name. Each look
// at a name opens its folder afresh, as does the import's writing once.
TEST(ImportQuestions, OnlyTheNamesTheFolderHoldsAreLookedAt) {
  struct Row {
    const char* name;
    Mode mode;
    int folders_opened;
  };
  const Row rows[] = {{"write", Mode::write, 1 + 1}, {"dry run", Mode::dry_run, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    folder.write("Q.txt", "someone else's question\r\n");
    question_files::FailingFileWriter writer;
    int opened = 0;
    // The hook runs before each open of the folder and only counts it.
    writer.before(question_files::WriteStep::open_folder, [&] { ++opened; });
    const ImportReport report = import_questions(writer, "Q,a,b,c,d,a\nR,a,b,c,d,a\n", Format::csv,
                                                 into, row.mode, Overwrite::no);
    EXPECT_EQ(report.tally.written, 2u);
    EXPECT_EQ(opened, row.folders_opened) << "Q.txt, and Q (2).txt and R.txt in a dry run alone";
  }
}

// Questions that open with the same 40 characters get names that differ by their copy number
// alone. Each is named without looking again at the names that those before it took or found
// taken: a name the folder holds is looked at once, and in a dry run each question looks at its
// own name alone, so that naming costs the same for each question however many share an opening.
TEST(ImportQuestions, QuestionsThatOpenAlikeAreNamedWithoutLookingAgain) {
  // Each question is 40 x's then its number, so the 40-character cap gives all 50 the same name
  // and copy numbers alone tell them apart; the x's file already there sends the first to " (2)"
  // and the last to " (51)".
  constexpr int kQuestions = 50;
  const std::string opening(40, 'x');
  std::string input;
  for (int i = 1; i <= kQuestions; ++i) input += opening + std::to_string(i) + ",a,b,c,d,a\n";
  struct Row {
    const char* name;
    Mode mode;
    int folders_opened;
  };
  // The dry run's count grows by one per question, not with how many questions before it share the
  // name.
  const Row rows[] = {{"write", Mode::write, 1 + 1}, {"dry run", Mode::dry_run, kQuestions + 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    folder.write(opening + ".txt", "someone else's question\r\n");
    question_files::FailingFileWriter writer;
    int opened = 0;
    writer.before(question_files::WriteStep::open_folder, [&] { ++opened; });
    const ImportReport report =
        import_questions(writer, input, Format::csv, into, row.mode, Overwrite::no);
    ASSERT_EQ(report.written.size(), std::size_t{kQuestions});
    EXPECT_EQ(report.written.front().path, into + "/" + opening + " (2).txt");
    EXPECT_EQ(report.written.back().path, into + "/" + opening + " (51).txt");
    EXPECT_EQ(opened, row.folders_opened);
  }
}

// Opens of `file`, seen from the moment it is made until it goes.
class OpenWatch final {
 public:
  // Non-blocking, so opened() returns at once when no event is queued; where the watch cannot be
  // added, as for an absent file, watching() is false.
  explicit OpenWatch(const fs::path& file)
      : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        added_(inotify_add_watch(watch_, file.c_str(), IN_OPEN) >= 0) {}
  // Closing the inotify descriptor also drops its watch.
  ~OpenWatch() { close(watch_); }
  // Not copyable, so the descriptor is closed once.
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool watching() const { return added_; }
  // Any event read is an open, IN_OPEN being the only event asked for; with nothing queued the
  // non-blocking read returns -1 and this gives false. The buffer is aligned for inotify_event.
  bool opened() const {
    alignas(inotify_event) char events[4096];
    return read(watch_, events, sizeof events) > 0;
  }

 private:
  // The inotify descriptor, or -1 where inotify_init1 failed.
  int watch_;
  // Whether the watch on the file was added.
  bool added_;
};

// A name taken after the folder was listed, before the question takes it, is never replaced:
// the question takes the next free copy number, or is skipped as already there where the file
// that took the name holds it; a repeat of it later in the input is skipped as being there.
TEST(ImportQuestions, ANameTakenMeanwhileIsPassedOverOrHoldsTheQuestion) {
  const std::string question = "Q\r\na\r\nb\r\nc\r\nd\r\na\r\n";
  const std::string other = "someone else's question\r\n";
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> put_there;  // name, bytes
    std::string written;                                         // or none
    std::string there;  // where the repeat is reported as being
  };
  const Row rows[] = {
      {"another file", {{"Q.txt", other}}, "Q (2).txt", "Q (2).txt"},
      {"the same question", {{"Q.txt", question}}, "", "Q.txt"},
      {"the same question at the next copy number",
       {{"Q.txt", other}, {"Q (2).txt", question}},
       "",
       "Q (2).txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    question_files::FailingFileWriter writer;
    bool put = false;
    // Runs before the writer's rename and puts the row's files in place, after the folder was
    // listed and before the question takes its name.
    writer.before(question_files::WriteStep::rename, [&] {
      // std::exchange returns the old flag, so only the first rename puts anything.
      if (std::exchange(put, true)) return;
      for (const auto& [name, bytes] : row.put_there) folder.write(name, bytes);
    });
    const ImportReport report = import_questions(writer, "Q,a,b,c,d,a\nQ,a,b,c,d,a\n", Format::csv,
                                                 into, Mode::write, Overwrite::no);
    std::set<std::string> expected_names = {"Q.txt"};
    if (!row.written.empty()) {
      ASSERT_EQ(report.written.size(), 1u);
      EXPECT_EQ(report.written[0].path, into + "/" + row.written);
      expected_names.insert(row.written);
    } else {
      EXPECT_TRUE(report.written.empty());
    }
    for (const auto& [name, bytes] : row.put_there) expected_names.insert(name);
    EXPECT_EQ(names_in(into), expected_names) << "no temporary file is left";
    // Q.txt keeps what was put there: without --overwrite a name is never replaced.
    EXPECT_EQ(testing::file_bytes(into + "/Q.txt"), row.put_there[0].second);
    ASSERT_FALSE(report.skipped.empty());
    const Skip& repeat = report.skipped.back();
    EXPECT_EQ(repeat.line, 2);
    EXPECT_EQ(repeat.reason, SkipReason::already_there);
    EXPECT_EQ(repeat.path, into + "/" + row.there);
    EXPECT_EQ(report.skipped.size(), row.written.empty() ? 2u : 1u);
    EXPECT_EQ(exit_status(report), 0);
  }
}

// A link at a question's name, to nowhere or to a file outside the folder, is never written
// through: the question takes another name, or with --overwrite the link itself is replaced.
TEST(ImportQuestions, NeverWritesThroughALinkAtAQuestionsName) {
  const std::string question = "Q\r\na\r\nb\r\nc\r\nd\r\na\r\n";
  struct Row {
    const char* name;
    bool target_exists;
    Overwrite overwrite;
    std::string written_name;
  };
  const Row rows[] = {
      {"link to nowhere", false, Overwrite::no, "Q (2).txt"},
      {"link to a file outside", true, Overwrite::no, "Q (2).txt"},
      {"link to nowhere, overwrite", false, Overwrite::yes, "Q.txt"},
      {"link to a file outside, overwrite", true, Overwrite::yes, "Q.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder outside;
    TempFolder folder;
    const fs::path target = outside.path() / "target.txt";
    if (row.target_exists) outside.write("target.txt", "not a question\n");
    // Q.txt in the folder is a link to target.txt outside it, whether or not target.txt exists.
    fs::create_symlink(target, folder.path() / "Q.txt");
    const std::string into = folder.path().string();
    // Only an existing file can be watched, so rows with no target have no watch.
    std::optional<OpenWatch> target_watch;
    if (row.target_exists) {
      target_watch.emplace(target);
      ASSERT_TRUE(target_watch->watching());
    }
    const ImportReport report =
        import_questions(kWriter, "Q,a,b,c,d,a\n", Format::csv, into, Mode::write, row.overwrite);
    // Not even read: opening a device that a link points to can have effects.
    if (target_watch) {
      EXPECT_FALSE(target_watch->opened());
    }
    ASSERT_EQ(report.written.size(), 1u);
    EXPECT_EQ(report.written[0].path, into + "/" + row.written_name);
    // The name now holds a regular file: with --overwrite the link itself was replaced, not
    // followed.
    EXPECT_FALSE(fs::is_symlink(report.written[0].path));
    EXPECT_EQ(testing::file_bytes(report.written[0].path), question);
    // A link to nowhere must not make its target appear.
    EXPECT_EQ(fs::exists(target), row.target_exists);
    if (row.target_exists) {
      EXPECT_EQ(testing::file_bytes(target.string()), "not a question\n");
    }
  }
}

// A question whose name Windows reads as a device gets a name that works, the questions after
// it go in too, and the output says why the name is not the question's.
TEST(ImportQuestions, NamesThatWindowsReservesGetNamesThatWork) {
  struct Row {
    const char* name;
    std::string question;
    std::string file_name;
    std::string note;
  };
  // {d} is replaced below by each row's device word.
  const std::string device = " (\"_\" added after \"{d}\", which Windows keeps for a device)";
  const Row rows[] = {
      {"CON", "CON", "CON_.txt", "CON"},
      {"nul in lower case with an extension", "nul.txt", "nul_.txt.txt", "nul"},
      {"Com1 with an extension", "Com1.csv", "Com1_.csv.txt", "Com1"},
      {"LPT with a superscript 2", "LPT²", "LPT²_.txt", "LPT²"},
      {"conin$", "conin$", "conin$_.txt", "conin$"},
      {"prn before a space and a dot", "prn .", "prn_ ..txt", "prn"},
      {"a question ending in a dot keeps its name", "1+1=2.", "1+1=2..txt", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    const ImportReport report =
        import_questions(kWriter, "\"" + row.question + "\",a,b,c,d,a\nQ,a,b,c,d,a\n", Format::csv,
                         into, Mode::write, Overwrite::no);
    ASSERT_EQ(report.written.size(), 2u);
    EXPECT_EQ(report.written[0].path, into + "/" + row.file_name);
    // reserved holds the device word as the question wrote it, or is empty for a name kept as it
    // is.
    EXPECT_EQ(report.written[0].name_changes.reserved, row.note);
    EXPECT_EQ(names_in(into), (std::set<std::string>{row.file_name, "Q.txt"}));
    EXPECT_EQ(exit_status(report), 0);
    std::ostringstream out;
    print_report(out, "q.csv", report, Mode::write, question_files::Language::english);
    std::string note = row.note.empty() ? "" : device;
    if (!row.note.empty()) note.replace(note.find("{d}"), 3, row.note);
    const std::string renamed =
        row.note.empty() ? ""
                         : "; 1 named otherwise than their question so that Windows takes them";
    EXPECT_EQ(out.str(), "q.csv:1: wrote " + into + "/" + row.file_name + note + "\n" +
                             "q.csv:2: wrote " + into + "/Q.txt\n" +
                             "2 questions written, 0 skipped (read as UTF-8" + renamed + ")\n");
  }
  TempFolder folder;
  const std::string into = folder.path().string();
  // The Chinese dry-run line for a device name, and its summary, which also says no file was
  // written.
  const ImportReport report =
      import_questions(kWriter, "CON,a,b,c,d,a\n", Format::csv, into, Mode::dry_run, Overwrite::no);
  std::ostringstream out;
  print_report(out, "q.csv", report, Mode::dry_run, question_files::Language::chinese);
  EXPECT_EQ(out.str(),
            "q.csv:1: 将写入 " + into +
                "/CON_.txt（在“CON”后加了“_”：Windows 把这个名字留给设备）\n"
                "将写入 1 道题，跳过 0 道（按 UTF-8 读取；1 个文件的名字与题目不同，以便 "
                "Windows 能用；未写入任何文件）\n");
}

// UTF-16 code units, as Windows counts a path: through the codec, not the code under test.
std::size_t utf16_units(std::string_view utf8) {
  // Converts UTF-8 to GB18030 and that to UTF-16, returning the units made; the dereference takes
  // the input to be valid UTF-8.
  const std::string gb18030 = *utf8_to_gb18030(utf8);
  std::u16string utf16(utf16_size_bound(gb18030.size()), u'\0');
  return gb18030_to_utf16_lossy(gb18030, utf16.data());
}

// In a folder deep enough that a question's full name would take its path past Windows' limit,
// names are shortened to stay below it, each still unique and ending in .txt.
TEST(ImportQuestions, NamesInADeepFolderKeepThePathWithinWindowsLimit) {
  TempFolder folder;
  const std::string shallow = folder.path().string();
  // The shallow path, "/" and 230 less its units of d's: 231 UTF-16 units whatever the temporary
  // folder's path, so name_room leaves 260 − 231 − 1 − 1 = 27.
  const std::string deep = shallow + "/" + std::string(230 - utf16_units(shallow), 'd');
  fs::create_directory(deep);
  // Thirty characters of one UTF-16 unit each; with 甲 or 乙 a name needs 31 + 4 = 35 units, more
  // than 27, so both are cut and the cuts share their start.
  const std::string long_question = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  const std::string input = long_question + "甲,a,b,c,d,a\n" + long_question + "乙,a,b,c,d,a\n";
  const ImportReport report =
      import_questions(kWriter, input, Format::csv, deep, Mode::write, Overwrite::no);
  ASSERT_EQ(report.written.size(), 2u);
  // The cut names would clash, so the second takes " (2)" within the same room.
  EXPECT_EQ(names_in(deep).size(), 2u) << "the shortened names are unique";
  for (const Written& written : report.written) {
    SCOPED_TRACE(written.path);
    EXPECT_LT(utf16_units(written.path), 260u);
    EXPECT_GE(utf16_units(written.path), 250u) << "shortened no more than it must";
    EXPECT_TRUE(written.path.ends_with(".txt"));
    EXPECT_TRUE(written.name_changes.shortened);
  }
  EXPECT_TRUE(report.written[1].path.ends_with(" (2).txt"));
  EXPECT_EQ(summary_line(report, Mode::write, question_files::Language::english),
            "2 questions written, 0 skipped (read as UTF-8; 2 named otherwise than their question "
            "so that Windows takes them)");
  std::ostringstream out;
  print_report(out, "q.csv", report, Mode::write, question_files::Language::chinese);
  // The Chinese note on a shortened name gives the 260-character limit.
  EXPECT_NE(out.str().find(" (2).txt（已缩短，使路径不超过 Windows 的 260 个字符）\n"),
            std::string::npos)
      << out.str();
}

// A name that the folder's file system refuses when the file is to take it (as a disk mounted to
// refuse Windows' names does) skips that question alone; the questions after it go in.
TEST(ImportQuestions, ANameTheFileSystemRefusesSkipsThatQuestionAlone) {
  using question_files::WriteStep;
  struct Row {
    const char* name;
    int error;
    std::string reason;
  };
  const Row rows[] = {
      {"invalid name", EINVAL, "Invalid argument"},
      {"name too long", ENAMETOOLONG, "File name too long"},
      {"characters the disk cannot hold", EILSEQ,
       "Invalid or incomplete multibyte or wide character"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    question_files::FailingFileWriter writer;
    // The third argument picks the call that fails: Q1 takes the first rename, Q2 the second.
    writer.fail(WriteStep::rename, row.error, 2);
    const ImportReport report =
        import_questions(writer, "Q1,a,b,c,d,a\nQ2,a,b,c,d,b\nQ3,a,b,c,d,c\nQ2,a,b,c,d,b\n",
                         Format::csv, into, Mode::write, Overwrite::no);
    // A refused name is no reason to stop: that question alone is skipped.
    EXPECT_FALSE(report.stop);
    EXPECT_EQ(names_in(into), (std::set<std::string>{"Q1.txt", "Q3.txt"}))
        << "no temporary file is left";
    ASSERT_EQ(report.written.size(), 2u);
    EXPECT_EQ(report.written[1].line, 3);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].line, 2);
    EXPECT_EQ(report.skipped[0].reason, SkipReason::write_failed);
    EXPECT_EQ(report.skipped[1].line, 4);
    EXPECT_EQ(report.skipped[1].reason, SkipReason::write_failed)
        << "the same question again is not said to be there";
    // Exit 1 for the skips, not 2, since the import did not stop.
    EXPECT_EQ(exit_status(report), 1);
    std::ostringstream out;
    print_report(out, "q.csv", report, Mode::write, question_files::Language::english);
    // The reason is the system's message for the row's errno, and the next line shows Q3 written.
    EXPECT_NE(out.str().find("q.csv:2: skipped: cannot put the new file in place of " + into +
                             "/Q2.txt: " + row.reason + "\nq.csv:3: wrote"),
              std::string::npos)
        << out.str();
  }
}

TEST(ImportQuestions, DryRunWritesNothing) {
  TempFolder folder;
  // The target folder does not exist, and a dry run must not create it while reporting the path
  // the question would take.
  const std::string into = (folder.path() / "new").string();
  const ImportReport report = import_questions(kWriter, "Q\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: D\n",
                                               Format::aiken, into, Mode::dry_run, Overwrite::no);
  ASSERT_EQ(report.written.size(), 1u);
  EXPECT_EQ(report.written[0].path, into + "/Q.txt");
  EXPECT_FALSE(fs::exists(into));
}

TEST(ImportQuestions, InputThatIsNotTextIsRefusedWhole) {
  // The length is given so the string keeps its zero byte; the folder is never reached.
  const ImportReport report = import_questions(kWriter, std::string("a\0,b", 4), Format::csv,
                                               "/nowhere", Mode::write, Overwrite::no);
  EXPECT_EQ(std::get<DecodeRefusal>(report.input.fault), DecodeRefusal::zero_bytes);
  // Refused input gives exit 2.
  EXPECT_EQ(exit_status(report), 2);
}

TEST(ImportQuestions, AFolderThatCannotBeWrittenKeepsWhatItHolds) {
  TempFolder folder;
  const std::string into = folder.path().string();
  folder.write("Q.txt", "old\r\n");
  // The folder is made read-only to all and the import run as nobody, since root would write
  // despite the mode bits.
  ASSERT_EQ(chmod(into.c_str(), 0555), 0);
  const auto outcome = testing::check_as_nobody([&] {
    const ImportReport report = import_questions(kWriter, "Q,a,b,c,d,a\nR,a,b,c,d,a\n", Format::csv,
                                                 into, Mode::write, Overwrite::yes);
    // Nothing is written or skipped: creating the file fails at the first question, the import
    // stops there with exit 2, and R is never tried.
    return report.written.empty() && report.skipped.empty() && report.stop &&
           report.stop->line == 1 &&
           report.stop->write.failure == question_files::WriteFailure::create &&
           exit_status(report) == 2;
  });
  // Write access is given back before any check can return, so the folder can be removed.
  chmod(into.c_str(), 0700);
  // Where root cannot be dropped the test is skipped, not failed.
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
  EXPECT_EQ(names_in(into), std::set<std::string>{"Q.txt"});
  // Even with Overwrite::yes the old file keeps its bytes.
  EXPECT_EQ(testing::file_bytes(into + "/Q.txt"), "old\r\n");
}

// Whichever step of writing fails, the file already there keeps its bytes (or, when only the
// folder could not be flushed after the rename, has the new ones whole), no temporary file is
// left, and the import stops with the reason.
TEST(ImportQuestions, AWriteThatFailsAtAnyStepIsReportedAndLosesNothing) {
  using question_files::WriteStep;
  // The old question answers b and the imported one a, so the bytes tell which is at Q.txt.
  const std::string old = "Q\r\na\r\nb\r\nc\r\nd\r\nb\r\n";
  const std::string imported = "Q\r\na\r\nb\r\nc\r\nd\r\na\r\n";
  struct Row {
    const char* name;
    WriteStep step;
    int error;
    std::string bytes_after;
    std::string message;
  };
  // A failure before the rename leaves the old bytes; the folder flush comes after the rename, so
  // its failure leaves the new bytes whole.
  const Row rows[] = {
      {"write fails", WriteStep::write, EIO, old,
       "stopped: cannot write the new content of {q}: Input/output error"},
      {"disk full", WriteStep::write, ENOSPC, old,
       "stopped: cannot write the new content of {q}: No space left on device"},
      {"sync fails", WriteStep::sync_file_system, EIO, old,
       "stopped: cannot flush to the disk the new content of {q}: Input/output error"},
      {"rename fails", WriteStep::rename, EXDEV, old,
       "stopped: cannot put the new file in place of {q}: Invalid cross-device link"},
      {"folder sync fails", WriteStep::sync_folder, EIO, imported,
       "stopped: cannot flush the folder to the disk after writing {q}: Input/output error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string into = folder.path().string();
    // write returns the file's full path, which the message names.
    const std::string path = folder.write("Q.txt", old);
    question_files::FailingFileWriter writer;
    writer.fail(row.step, row.error);
    const ImportReport report =
        import_questions(writer, "Q,a,b,c,d,a\n", Format::csv, into, Mode::write, Overwrite::yes);
    EXPECT_EQ(testing::file_bytes(path), row.bytes_after);
    EXPECT_EQ(names_in(into), std::set<std::string>{"Q.txt"}) << "no temporary file is left";
    std::ostringstream out;
    print_report(out, "q.csv", report, Mode::write, question_files::Language::english);
    std::string message = row.message;
    message.replace(message.find("{q}"), 3, path);
    // Only the stop line is compared, from its start to its newline.
    const std::size_t stop_line = out.str().find("q.csv:1: stopped");
    ASSERT_NE(stop_line, std::string::npos) << out.str();
    EXPECT_EQ(out.str().substr(stop_line, out.str().find('\n', stop_line) - stop_line),
              "q.csv:1: " + message);
    // A stop gives exit 2.
    EXPECT_EQ(exit_status(report), 2);
  }
}

// A failure at any step of any file of a batch leaves each question file whole or absent, and no
// temporary file; the questions it did not write are named by the line where it stopped.
TEST(ImportQuestions, AFailureAtAnyStepOfABatchLeavesOnlyWholeFiles) {
  using question_files::WriteStep;
  const std::string input = "Q1,a,b,c,d,a\nQ2,a,b,c,d,b\nQ3,a,b,c,d,c\n";
  const std::set<std::string> whole = {"Q1\r\na\r\nb\r\nc\r\nd\r\na\r\n",
                                       "Q2\r\na\r\nb\r\nc\r\nd\r\nb\r\n",
                                       "Q3\r\na\r\nb\r\nc\r\nd\r\nc\r\n"};
  // Each step of the writer, with each of its first three calls made to fail with EIO.
  for (const WriteStep step :
       {WriteStep::open_folder, WriteStep::create_temporary, WriteStep::write,
        WriteStep::keep_attributes, WriteStep::close_file, WriteStep::sync_file_system,
        WriteStep::rename, WriteStep::sync_folder}) {
    for (int occurrence = 1; occurrence <= 3; ++occurrence) {
      SCOPED_TRACE(::testing::Message()
                   << "step " << static_cast<int>(step) << ", call " << occurrence);
      TempFolder folder;
      const std::string into = folder.path().string();
      question_files::FailingFileWriter writer;
      writer.fail(step, EIO, occurrence);
      const ImportReport report =
          import_questions(writer, input, Format::csv, into, Mode::write, Overwrite::no);
      std::set<std::string> names;
      for (const std::string& name : names_in(into)) {
        // Each file left must hold one of the three questions whole.
        EXPECT_TRUE(whole.contains(testing::file_bytes(into + "/" + name))) << name;
        names.insert(name);
      }
      std::set<std::string> reported;
      for (const Written& written : report.written) {
        // The path less the folder and its separator gives the name to compare.
        reported.insert(written.path.substr(into.size() + 1));
      }
      EXPECT_EQ(names, reported) << "every file there is reported written, and only those";
      // Exit 2 exactly when the import stopped; where the run went on, all three were written.
      EXPECT_EQ(exit_status(report), report.stop ? 2 : 0);
      if (!report.stop) {
        EXPECT_EQ(report.written.size(), 3u);
      }
    }
  }
}

// Where the questions cannot go, the import stops at once with the reason, written or not.
// A run killed just before any step of any file's write leaves under each question's name a
// whole file or none, with --overwrite too; only hidden temporary files can be half written, and
// the next run imports everything.
TEST(ImportQuestions, AKillAtAnyWriteLeavesOnlyWholeFiles) {
  using question_files::WriteStep;
  const std::string input = "Q1,a,b,c,d,a\nQ2,a,b,c,d,b\nQ3,a,b,c,d,c\n";
  const std::string old = "Q1\r\na\r\nb\r\nc\r\nd\r\nd\r\n";
  const std::set<std::string> whole = {old, "Q1\r\na\r\nb\r\nc\r\nd\r\na\r\n",
                                       "Q2\r\na\r\nb\r\nc\r\nd\r\nb\r\n",
                                       "Q3\r\na\r\nb\r\nc\r\nd\r\nc\r\n"};
  const WriteStep steps[] = {WriteStep::create_temporary, WriteStep::write,
                             WriteStep::close_file,       WriteStep::sync_file_system,
                             WriteStep::rename,           WriteStep::sync_folder};
  for (const Overwrite overwrite : {Overwrite::no, Overwrite::yes}) {
    for (const WriteStep step : steps) {
      for (int occurrence = 1; occurrence <= 3; ++occurrence) {
        SCOPED_TRACE("overwrite " + std::to_string(static_cast<int>(overwrite)) + ", step " +
                     std::to_string(static_cast<int>(step)) + ", call " +
                     std::to_string(occurrence));
        TempFolder folder;
        const std::string into = folder.path().string();
        // Q1.txt already holds an older Q1, which Overwrite::yes may replace, so it is among the
        // contents allowed.
        folder.write("Q1.txt", old);
        // The import runs in a child so it can be killed without ending the test.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          question_files::FailingFileWriter writer;
          int calls = 0;
          writer.before(step, [&] {
            // SIGKILL cannot be caught, so the child ends at once with no clean-up, as in a crash.
            if (++calls == occurrence) raise(SIGKILL);
          });
          import_questions(writer, input, Format::csv, into, Mode::write, overwrite);
          // Reached only where the chosen call never came; _exit leaves without running the test
          // framework's exit handlers in the child.
          _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The first call of each listed step must come, so those runs must end by the signal;
        // later calls may not come at all.
        EXPECT_TRUE(occurrence > 1 || WIFSIGNALED(status)) << "the run was not killed";
        for (const std::string& name : names_in(into)) {
          // Temporary files may be half written; only files under question names are checked.
          if (question_files::is_temporary_name(name)) continue;
          EXPECT_TRUE(whole.contains(testing::file_bytes(into + "/" + name))) << name;
        }
        // A second run with the real writer must finish cleanly whatever the killed run left.
        const ImportReport again =
            import_questions(kWriter, input, Format::csv, into, Mode::write, overwrite);
        EXPECT_EQ(exit_status(again), 0);
        // Each of the three rows is written or found already there.
        EXPECT_EQ(again.written.size() + again.skipped.size(), 3u);
      }
    }
  }
}

TEST(ImportQuestions, AFolderThatIsNoFolderStopsTheImport) {
  TempFolder folder;
  const std::string file = folder.write("file", "x");
  struct Row {
    const char* name;
    std::string into;
  };
  // into is a regular file, or a path below one.
  const Row rows[] = {{"a file", file}, {"a path under a file", file + "/sub"}};
  for (const Row& row : rows) {
    for (const Mode mode : {Mode::write, Mode::dry_run}) {
      SCOPED_TRACE(row.name);
      const ImportReport report = import_questions(kWriter, "Q,a,b,c,d,a\nR,a,b,c,d,a\n",
                                                   Format::csv, row.into, mode, Overwrite::no);
      ASSERT_TRUE(report.stop);
      // Both modes stop at the first question, before any file is written.
      EXPECT_EQ(report.stop->line, 1);
      EXPECT_TRUE(report.written.empty());
      EXPECT_EQ(exit_status(report), 2);
    }
  }
  // Mode 0600 leaves others no access, so as nobody even a dry run cannot open the folder.
  ASSERT_EQ(chmod(folder.path().c_str(), 0600), 0);
  const auto outcome = testing::check_as_nobody([&] {
    const ImportReport report =
        import_questions(kWriter, "Q,a,b,c,d,a\n", Format::csv, folder.path().string(),
                         Mode::dry_run, Overwrite::no);
    return report.stop && report.stop->read == ReadResult::cannot_open && exit_status(report) == 2;
  });
  // Access is given back so the folder can be removed.
  chmod(folder.path().c_str(), 0700);
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
}

TEST(ImportQuestions, EveryItemIsNamedAndTheSameQuestionMakesOneFile) {
  TempFolder folder;
  const std::string into = folder.path().string();
  const ImportReport report =
      import_questions(kWriter, "1+1=?,1,2,3,4,5\nQ,a,b,c,d,a\nQ,a,b,c,d,a\n", Format::csv, into,
                       Mode::write, Overwrite::no);
  EXPECT_FALSE(report.input.head.header_line);
  ASSERT_EQ(report.written.size(), 1u);
  ASSERT_EQ(report.skipped.size(), 2u);
  EXPECT_EQ(report.skipped[0].line, 1);
  EXPECT_EQ(report.skipped[0].reason, SkipReason::answer_not_found);
  EXPECT_EQ(report.skipped[1].line, 3);
  EXPECT_EQ(report.skipped[1].reason, SkipReason::already_there);
  EXPECT_EQ(report.skipped[1].path, into + "/Q.txt");
  EXPECT_EQ(names_in(into), std::set<std::string>{"Q.txt"});
  // The missing answer is a fault, giving exit 1; the repeat is not.
  EXPECT_EQ(exit_status(report), 1);
}

// A long input is written in batches, each reported in the order of the input as it is settled.
TEST(ImportQuestions, BatchesAreReportedInOrderAsTheyAreSettled) {
  struct Recorder final : ImportWatcher {
    std::vector<std::size_t> done;
    bool in_order{true};
    // Called once per settled batch with the items done so far; it checks that each report's
    // written lines rise.
    void settled(const ImportReport& report, std::size_t items_done, std::size_t) override {
      done.push_back(items_done);
      for (std::size_t i = 1; i < report.written.size(); ++i) {
        in_order = in_order && report.written[i - 1].line < report.written[i].line;
      }
    }
  };
  std::string input;
  for (int row = 1; row <= 1100; ++row) {
    // Every 100th row repeats option a, 11 rows from 100 to 1100; those 11 are skipped, leaving
    // 1089 written.
    input += "Q" + std::to_string(row) + (row % 100 == 0 ? ",a,a,c,d,a\n" : ",a,b,c,d,a\n");
  }
  TempFolder folder;
  Recorder recorder;
  const ImportReport report = import_questions(kWriter, input, Format::csv, folder.path().string(),
                                               Mode::write, Overwrite::no, &recorder);
  EXPECT_EQ(report.written.size(), 1089u);
  EXPECT_EQ(report.skipped.size(), 11u);
  EXPECT_EQ(names_in(folder.path().string()).size(), 1089u);
  // Items are settled in batches of 500, the last holding the remaining 100.
  EXPECT_EQ(recorder.done, (std::vector<std::size_t>{500, 1000, 1100}));
  EXPECT_TRUE(recorder.in_order);
}

// An input of many batches: the folder is opened and listed for left-over temporary files and
// the names it holds once, not once per batch, so that a file costs the same whatever the folder
// holds; the new files are created with their permissions, which are not asked at all.
TEST(ImportQuestions, AskTheFolderOnceForAllBatches) {
  struct Row {
    const char* name;
    question_files::WriteStep step;
    int calls;
  };
  const Row rows[] = {
      {"opening the folder", question_files::WriteStep::open_folder, 1},
      {"listing it for left-overs and names", question_files::WriteStep::list_folder, 1},
      {"the new files' attributes", question_files::WriteStep::new_file_attributes, 0},
      {"setting each file's permissions", question_files::WriteStep::keep_attributes, 0},
      {"flushing the folder: the flush of each batch makes the names before it last",
       question_files::WriteStep::sync_folder, 1},
  };
  std::string input;
  // 1100 rows make three batches of 500, 500 and 100, yet each counted step is asked at most once.
  for (int row = 1; row <= 1100; ++row) input += "Q" + std::to_string(row) + ",a,b,c,d,a\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    question_files::FailingFileWriter writer;
    int calls = 0;
    // The hook only counts the calls before the step.
    writer.before(row.step, [&] { ++calls; });
    const ImportReport report = import_questions(writer, input, Format::csv, folder.path().string(),
                                                 Mode::write, Overwrite::no);
    EXPECT_EQ(report.tally.written, 1100u);
    EXPECT_EQ(calls, row.calls);
  }
}

// A watcher that has the outcomes told once gets each batch alone: the report does not grow with
// the input, and its tally still counts everything for the summary and the exit status.
TEST(ImportQuestions, OutcomesToldOnceAreNotKept) {
  struct Printer final : ImportWatcher {
    std::size_t most_kept{};
    std::size_t skipped_told{};
    void settled(const ImportReport& report, std::size_t, std::size_t) override {
      // The most items a report held when it was told.
      most_kept = std::max(most_kept, report.written.size() + report.skipped.size());
      skipped_told += report.skipped.size();
    }
    // dropped_once_told has import_questions clear the report's items after each settled call.
    Outcomes outcomes() const override { return Outcomes::dropped_once_told; }
  };
  std::string input;
  for (int row = 1; row <= 1100; ++row) {
    input += "Q" + std::to_string(row) + (row % 100 == 0 ? ",a,a,c,d,a\n" : ",a,b,c,d,a\n");
  }
  TempFolder folder;
  Printer printer;
  const ImportReport report = import_questions(kWriter, input, Format::csv, folder.path().string(),
                                               Mode::write, Overwrite::no, &printer);
  // No more than one batch of 500 is kept at a time.
  EXPECT_LE(printer.most_kept, 500u);
  EXPECT_EQ(printer.skipped_told, 11u);
  // The final report holds no items; only the tally counts them.
  EXPECT_TRUE(report.written.empty() && report.skipped.empty());
  EXPECT_EQ(report.tally.written, 1089u);
  EXPECT_EQ(report.tally.skipped, 11u);
  // The 11 skips are faults, so exit_status, reading the tally, gives 1.
  EXPECT_EQ(report.tally.faults, 11u);
  EXPECT_EQ(exit_status(report), 1);
  EXPECT_EQ(summary_line(report, Mode::write, question_files::Language::english),
            "1089 questions written, 11 skipped (read as UTF-8)");
}

// What each line says of a case that used to be worded wrongly, in both languages.
TEST(ReportLines, SayWhatHappened) {
  struct Row {
    const char* name;
    std::string input;
    Format format;
    std::string english;
    std::string chinese;
  };
  // One byte more than the most an option may hold.
  const std::string long_option(kMostTextBytes + 1, 'x');
  const Row rows[] = {
      {"one question, in the singular", "Q,a,b,c,d,a\n", Format::csv,
       "1 question would be written, 0 skipped", "将写入 1 道题，跳过 0 道"},
      {"one cell, in the singular", "Q\n", Format::csv, "q:1: skipped: 1 cell; a question",
       "q:1: 跳过：只有 1 个单元格"},
      {"one option, in the singular", "Q\nA. x\nANSWER: A\n", Format::aiken,
       "q:1: skipped: 1 option; the quiz has four", "q:1: 跳过：有 1 个选项"},
      {"a Moodle question without its type",
       "<quiz><question><name><text>n</text></name></question></quiz>", Format::moodle_xml,
       "q:1: skipped: a Moodle question without its type",
       "q:1: 跳过：Moodle 题目缺少题型（<question> 没有 type 属性）"},
      {"a Moodle XML in GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><quiz/>", Format::moodle_xml,
       "q: error: the XML says it is in the encoding \"GBK\", which quiz-import does not read: "
       "save it as UTF-8",
       "XML 声明的编码是“GBK”，quiz-import 不读这种编码：请另存为 UTF-8"},
      {"an option longer than the window shows", "Q,a,b," + long_option + ",d,a\n", Format::csv,
       "q:1: skipped: option 3 is longer than the quiz's window shows (16 KiB)",
       "太长，测验窗口显示不全（超过 16 KiB）"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A dry run into a folder never made: the rows check wording, not files.
    const ImportReport report =
        import_questions(kWriter, row.input, row.format, "unused", Mode::dry_run, Overwrite::no);
    for (const auto& [language, expected] :
         {std::pair{question_files::Language::english, row.english},
          std::pair{question_files::Language::chinese, row.chinese}}) {
      std::ostringstream out;
      print_report(out, "q", report, Mode::dry_run, language);
      // Each row's text is looked for in the output, not matched whole.
      EXPECT_NE(out.str().find(expected), std::string::npos) << out.str();
    }
  }
}

// A row of a workbook with too many cells is not said to hold an unquoted comma or tab.
TEST(ReportLines, TheHintAboutDelimitersIsForTextAlone) {
  Skip skip{1, SkipReason::draft};
  // The hint about an unquoted comma or tab is given for CSV and left out for a workbook, whose
  // cells are not split on them.
  skip.draft.problem = DraftProblem::too_many_columns;
  const auto english = question_files::Language::english;
  EXPECT_NE(skip_reason_text(skip, Format::csv, english).find("comma or tab"), std::string::npos);
  EXPECT_EQ(skip_reason_text(skip, Format::workbook, english).find("comma"), std::string::npos);
  EXPECT_EQ(skip_reason_text(skip, Format::workbook, english).find("tab"), std::string::npos);
}

// A number format's code is named in the summary by its start alone: some are megabytes long.
TEST(SummaryLine, ShortensALongFormatCode) {
  ImportReport workbook;
  workbook.format = Format::workbook;
  workbook.input.sheet_name = "S";
  // A 1 MiB code of zeros, and one of 题 then 45 #'s.
  workbook.input.unshown_formats = {{164, std::string(1 << 20, '0')},
                                    {165, "题" + std::string(45, '#')}};
  const std::string line = summary_line(workbook, Mode::write, question_files::Language::english);
  // Forty characters then an ellipsis: characters are counted, so 题 and 39 #'s make the second,
  // though 题 takes three bytes.
  EXPECT_NE(line.find('"' + std::string(40, '0') + "…\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"题" + std::string(39, '#') + "…\""), std::string::npos) << line;
  // The whole line stays short despite the megabyte code.
  EXPECT_LT(line.size(), 300u);
}

// Import → the quiz loads the question → the right option is judged right, the others wrong.
TEST(ImportQuestions, TheQuizLoadsTheImportedQuestionAndJudgesItsAnswer) {
  struct Row {
    const char* name;
    std::string input;
    Format format;
    // The index of the option the question file marks right.
    int right;  // 0 to 3
  };
  const Row rows[] = {
      {"CSV, answer by letter", "2+2=?,3,4,5,6,B\r\n", Format::csv, 1},
      {"CSV, answer by text", "首都?,上海,广州,北京,深圳,北京\r\n", Format::csv, 2},
      {"GBK CSV", gbk("\xEF\xBB\xBF首都?,上海,广州,北京,深圳,D\r\n"), Format::csv, 3},
      {"TSV", "a, b?\tx\ty\tz\tw\tx\n", Format::tsv, 0},
      {"Aiken", "Q\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: C\n", Format::aiken, 2},
      {"Aiken as Moodle takes it", "Q\n\nA)1\nB.2\n\nC. 3\nD. 4\nANSWER: B) 2\n", Format::aiken, 1},
      {"CSV with a quote that opens no cell", "\"Hamlet\" by?,a,b,c,d,d\n", Format::csv, 3},
      {"Excel's Unicode text", std::string("\xFF\xFEQ\0\t\0x\0\t\0y\0\t\0z\0\t\0w\0\t\0A\0", 24),
       Format::tsv, 0},
      {"Excel workbook, a formula's value and numbers", fixture("workbook.xlsx"), Format::workbook,
       0},
      {"LibreOffice workbook, the same", fixture("workbook.ods"), Format::workbook, 0},
      {"Moodle XML, HTML made text, other questions skipped", fixture("moodle.xml"),
       Format::moodle_xml, 1},
      {"Moodle XML, an escaped '<' that starts no tag",
       "<quiz><question type='multichoice'><questiontext format='html'><text>3 &lt; x?</text>"
       "</questiontext><answer fraction='0'><text>x &lt; 3</text></answer><answer fraction='0'>"
       "<text>x</text></answer><answer fraction='100'><text>x &lt; 2</text></answer>"
       "<answer fraction='0'><text>2</text></answer></question></quiz>",
       Format::moodle_xml, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The quiz loads from this run directory's question folder, which must exist before the import
    // writes into it.
    testing::TempRunDirectory files;
    fs::create_directory(files.question_folder());
    const ImportReport report = import_questions(
        kWriter, row.input, row.format, files.question_folder(), Mode::write, Overwrite::no);
    ASSERT_EQ(report.written.size(), 1u);
    for (int clicked = 0; clicked < 4; ++clicked) {
      testing::FakeControls controls;
      testing::FakeMessageBoxes boxes;
      testing::FakeClock clock;
      RandomSource random{clock};
      // Each click gets a fresh load of the one imported question through fake controls, message
      // boxes and clock.
      load_question(controls, boxes, random, files);
      check_answer(controls, boxes, kOptionButtons[static_cast<std::size_t>(clicked)]);
      // Each click shows one box, whose GB18030 text is compared as UTF-8.
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(gb18030_to_utf8(boxes.shown[0].text),
                clicked == row.right ? "恭喜答对了" : "答错了");
    }
  }
}

// The shared strings of a workbook's question "1+1=?", whose row is question_row.
constexpr const char* kQuestionStrings =
    "<si><t>1+1=?</t></si><si><t>1</t></si><si><t>2</t></si><si><t>3</t></si><si><t>4</t></si>";

// One row of six shared-string cells, indices 0 to 4 then 2: with kQuestionStrings that is
// "1+1=?", the options 1 to 4 and the answer "2".
std::string question_row(int line) {
  std::string row = "<row r=\"" + std::to_string(line) + "\">";
  for (const char* value : {"0", "1", "2", "3", "4", "2"}) {
    row += "<c t=\"s\"><v>" + std::string(value) + "</v></c>";
  }
  return row + "</row>";
}

// A sheet read as its rows come must still be refused whole for a fault found after its first
// questions: nothing is written, and the watcher hears of no question.
TEST(ImportQuestions, AWorkbookWithAFaultFarDownWritesNothing) {
  struct Row {
    const char* name;
    std::string last_row;
  };
  // After 600 good rows, row 900 holds a fault: an index past the five shared strings, or two
  // cells in one place.
  const Row rows[] = {
      {"a shared string that is not there", "<row r=\"900\"><c t=\"s\"><v>99</v></c></row>"},
      {"two cells in one place",
       "<row r=\"900\"><c r=\"B900\"><v>1</v></c>"
       "<c r=\"A900\"><v>2</v></c></row>"},
  };
  struct Listener final : ImportWatcher {
    std::size_t told{};
    // Counts every item the watcher is told of.
    void settled(const ImportReport& report, std::size_t, std::size_t) override {
      told += report.written.size() + report.skipped.size();
    }
  };
  std::string questions;
  // 600 questions are more than one 500-item batch, so a batch could be settled before the fault
  // is read.
  for (int line = 1; line <= 600; ++line) questions += question_row(line);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    Listener listener;
    const ImportReport report = import_questions(
        kWriter, xlsx_of(questions + row.last_row, kQuestionStrings), Format::workbook,
        folder.path().string(), Mode::write, Overwrite::no, &listener);
    // Both faults are reported as a damaged workbook, refusing the input whole.
    EXPECT_EQ(std::get<formats::WorkbookFault>(report.input.fault),
              formats::WorkbookFault::damaged);
    EXPECT_TRUE(names_in(folder.path().string()).empty());
    EXPECT_EQ(listener.told, 0u);
    EXPECT_EQ(exit_status(report), 2);
  }
}

// Rows that are skipped cost nothing once told: 200,000 of them add less memory than twice their
// sheet's XML, where they once took some 300 bytes each.
TEST(ImportQuestions, ManySkippedWorkbookRowsKeepNothing) {
  struct Counter final : ImportWatcher {
    std::size_t skipped{};
    std::size_t total{};
    // Adds up skips across batches and keeps the total of items.
    void settled(const ImportReport& report, std::size_t, std::size_t items_total) override {
      skipped += report.skipped.size();
      total = items_total;
    }
    Outcomes outcomes() const override { return Outcomes::dropped_once_told; }
  };
  constexpr int kRows = 200000;
  std::string sheet;
  for (int line = 1; line <= kRows; ++line) {
    // Each row has one cell, so every row is skipped.
    sheet += "<row r=\"" + std::to_string(line) + "\"><c t=\"s\"><v>0</v></c></row>";
  }
  // The sheet's size in KiB is taken before its string is emptied.
  const std::int64_t sheet_kb = static_cast<std::int64_t>(sheet.size() / 1024);
  const std::string workbook = xlsx_of(sheet, kQuestionStrings);
  sheet = {};
  TempFolder folder;
  Counter counter;
  // Memory is measured only outside AddressSanitizer and where the peak can be reset.
  const bool measured = !testing::kAddressSanitizer && testing::reset_peak_memory();
  const std::int64_t before_kb = testing::memory_use().resident_kb;
  const ImportReport report =
      import_questions(kWriter, workbook, Format::workbook, folder.path().string(), Mode::dry_run,
                       Overwrite::no, &counter);
  // The peak during the import less the resident memory before it.
  const std::int64_t added_kb = testing::memory_use().peak_kb - before_kb;
  EXPECT_EQ(report.tally.skipped, std::size_t{kRows});
  EXPECT_EQ(counter.skipped, std::size_t{kRows});
  EXPECT_EQ(counter.total, std::size_t{kRows});
  if (measured) {
    // The rows together add less than twice their sheet's XML.
    EXPECT_LT(added_kb, 2 * sheet_kb);
  }
}

}  // namespace
}  // namespace quiz::import
