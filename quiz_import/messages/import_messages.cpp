/*
 * Turns the import's outcomes, faults and command-line mistakes into one-line English or Chinese
 * text for the printing layer; `say` picks the words for the language. Faults and draft problems
 * are looked up in tables indexed by their enum value, each checked at compile time by a
 * static_assert. Placeholders such as {detail} are then filled by fill_in. The summary line is
 * built from the report's tally and what was read, so it stays right even when the watcher has
 * dropped the outcome lists.
 */
#include "quiz_import/messages/import_messages.h"

#include <algorithm>
#include <cstring>

#include "question_files/escaping.h"
#include "question_files/finding_messages.h"
#include "support/version.h"

namespace quiz::import {

// The words of each format's faults and problems.
using namespace formats;
namespace {

using question_files::escaped;
using question_files::quoted;
using question_files::say;

std::string number(int value) { return std::to_string(value); }

// The last line of a message about the command line.
std::string try_help_text(Language l) {
  // Appended to each usage-error message, and to the --sheet message, as their last line.
  return say(l, "Try 'quiz-import --help'.\n", "请运行 “quiz-import --help” 查看用法。\n");
}

// Puts `value` where `mark` ("{detail}") is in a message, if it is.
void fill_in(std::string& text, std::string_view mark, const std::string& value) {
  // Only the first occurrence is replaced; a text without `mark` stays as it was, so callers fill
  // every mark whether or not the chosen message holds it.
  if (const std::size_t at = text.find(mark); at != std::string::npos) {
    text.replace(at, mark.size(), value);
  }
}

// What the reader found wrong with an item. {detail} and {kind} mark where the draft's go, {s}
// where an English noun counted by {detail} takes its plural ending.
constexpr question_files::WordsFor<DraftProblem> kDraftProblems[] = {
    {DraftProblem::none, {"", ""}},
    {DraftProblem::line_break_in_cell,
     {"a cell holds a line break, which cannot become one line of a question file",
      "有单元格里含换行，无法成为题目文件里的一行"}},
    {DraftProblem::unclosed_quote,
     {"a quote that opens a cell on this line is never closed: it takes in the {detail} line{s} "
      "to the end of the file",
      "这一行有单元格的引号没有闭合：它把到文件末尾的 {detail} 行都包了进去"}},
    {DraftProblem::too_few_columns,
     {"{detail} cell{s}; a question needs six: the question, four options and the answer",
      "只有 {detail} 个单元格；一道题需要六个：题目、四个选项和答案"}},
    {DraftProblem::too_many_columns,
     {"more than six cells: is a comma or tab inside a cell not quoted?",
      "超过六个单元格：单元格里的逗号或制表符是否没有加引号？"}},
    {DraftProblem::unexpected_line,
     {"line {detail} is neither the next option (A. to D.) nor the ANSWER: line",
      "第 {detail} 行既不是下一个选项（A. 到 D.）也不是 ANSWER: 行"}},
    {DraftProblem::no_answer_line,
     {"no ANSWER: line ends the question, whose last line is {detail}",
      "题目（到第 {detail} 行为止）后面没有 ANSWER: 行"}},
    {DraftProblem::option_count,
     {"{detail} option{s}; the quiz has four", "有 {detail} 个选项；测验每题四个选项"}},
    {DraftProblem::answer_not_an_option,
     {"line {detail}: what follows ANSWER: is not a letter A to D",
      "第 {detail} 行：ANSWER: 后面不是字母 A 到 D"}},
    {DraftProblem::other_question_type,
     {"a Moodle {kind} question: only multiple choice with four answers can be imported",
      "Moodle 的{kind}题：只能导入有四个答案的单选题"}},
    {DraftProblem::right_answer_count,
     {"{detail} answers are right (fraction 100); the quiz has one right answer",
      "有 {detail} 个答案是对的（分数 100）；测验每题只有一个正确答案"}},
    {DraftProblem::formula_without_value,
     {"cell {cell} holds a formula whose value was never saved in the file: open the file in "
      "Excel or LibreOffice, save it, and import it again",
      "单元格 {cell} 里的公式在文件里没有保存计算结果：请用 Excel 或 LibreOffice 打开这个文件，"
      "保存后再导入"}},
    {DraftProblem::needs_media,
     {"needs a picture or sound the quiz cannot show", "需要测验无法显示的图片或声音"}},
    {DraftProblem::no_question_type,
     {"a Moodle question without its type (the attribute type of <question> is missing): only "
      "multiple choice with four answers can be imported",
      "Moodle 题目缺少题型（<question> 没有 type 属性）：只能导入有四个答案的单选题"}},
    {DraftProblem::html_too_long,
     {"the HTML of {field} is longer than quiz-import reads (1 MiB), far more than the quiz's "
      "window shows",
      "{field}的 HTML 超出了 quiz-import 能读的长度（1 MiB），远超测验窗口能显示的"}},
};
// draft_problem_text indexes this table by the enum's value, so the rows must stay in enum order
// through the last value named here; a new DraftProblem needs its row and a new last value.
static_assert(question_files::one_row_per_value(kDraftProblems, DraftProblem::html_too_long));

// "C7": the reference of the cell in `column` (from 1) on `line`, as a sheet names it.
std::string cell_reference(int column, int line) {
  // Bijective base 26 with no zero digit: column 28 gives (27 % 26) = 1 → 'B', then column 27 / 26
  // = 1 gives 0 → 'A', so "AB"; column 26 gives 'Z' alone. A column of 0 or less yields only the
  // line number.
  std::string letters;
  for (; column > 0; column = (column - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
  }
  return letters + number(line);
}

// A row of a workbook with too many cells: no delimiter can have been left unquoted there.
constexpr question_files::Words kTooManyCellsInSheet{
    "more than six cells with text: a question has the question, four options and the answer",
    "有文字的单元格超过六个：一道题是题目、四个选项和答案"};

std::string draft_problem_text(const Draft& draft, Format format, Language l) {
  // A sheet's cells are not split on commas or tabs, so the usual hint about an unquoted delimiter
  // would mislead there.
  if (draft.problem == DraftProblem::too_many_columns && format == Format::workbook)
    return say(l, kTooManyCellsInSheet);
  // The problem's value is the row number; this relies on the table order checked above.
  std::string text = say(l, kDraftProblems[static_cast<std::size_t>(draft.problem)].words);
  // For html_too_long, detail names a field rather than a count, so {field} is filled from it
  // first; that message holds no {detail} or {s}, so the later fills leave it alone.
  if (draft.problem == DraftProblem::html_too_long)
    fill_in(text, "{field}", question_files::field_name(draft.detail, l));
  fill_in(text, "{detail}", number(draft.detail));
  // The plural ending follows the English count: detail 1 gives "1 cell", detail 3 gives "3
  // cells"; the Chinese words hold no {s}.
  fill_in(text, "{s}", draft.detail == 1 ? "" : "s");
  fill_in(text, "{kind}", quoted(draft.kind, l));
  fill_in(text, "{cell}", cell_reference(draft.detail, draft.line));
  return text;
}

// The first finding of quiz-check on the file that was to be written, errors first.
std::string check_finding_text(const question_files::FileCheck& check, Language l) {
  // An error is reported before any lesser finding. When there is none, the first finding of any
  // severity is used.
  const auto error = std::find_if(
      check.findings.begin(), check.findings.end(), [](const question_files::Finding& finding) {
        return question_files::severity(finding.kind) == question_files::Severity::error;
      });
  const question_files::Finding& first =
      error != check.findings.end() ? *error : check.findings.front();
  return say(l, "quiz-check would report: ", "quiz-check 会报告：") +
         question_files::finding_message(first, check, {}, l).text;
}

// Why a workbook could not be read.
constexpr question_files::WordsFor<WorkbookFault> kWorkbookFaults[] = {
    {WorkbookFault::none, {"", ""}},
    {WorkbookFault::not_a_workbook,
     {"a zip archive, but neither an .xlsx nor an .ods workbook",
      "是 zip 压缩包，但既不是 .xlsx 也不是 .ods 工作簿"}},
    {WorkbookFault::damaged,
     {"the workbook is damaged: a part of it cannot be read (save it again from Excel or "
      "LibreOffice)",
      "工作簿已损坏：其中有部分读不出来（请用 Excel 或 LibreOffice 重新保存）"}},
    {WorkbookFault::too_large,
     {"the workbook is larger than quiz-import reads (64 MiB a part, 10,000 sheets, 4 million "
      "cells and 128 MiB of text in the sheet read): save that sheet as \"CSV UTF-8\" and "
      "import that file",
      "工作簿超出了 quiz-import 能读的大小（每部分 64 MiB，10,000 个工作表，所读工作表 400 万个"
      "单元格、128 MiB 文字）：请把该工作表另存为“CSV UTF-8”，再导入那个文件"}},
    {WorkbookFault::no_such_sheet,
     {"the workbook has no sheet named {sheet}; its sheets are ",
      "工作簿里没有名为{sheet}的工作表；它的工作表有："}},
    {WorkbookFault::too_deep,
     {"the workbook's XML is nested deeper than quiz-import reads (256 levels): save it again "
      "from Excel or LibreOffice",
      "工作簿的 XML 嵌套层数超出了 quiz-import 能读的范围（256 层）：请用 Excel 或 LibreOffice "
      "重新保存"}},
    {WorkbookFault::encrypted,
     {"the workbook's archive is protected by a password: save it again without the password",
      "工作簿的压缩包设了密码：请去掉密码后重新保存"}},
};
static_assert(question_files::one_row_per_value(kWorkbookFaults, WorkbookFault::encrypted));

// How many things a list names, so that a hostile file cannot make the line endless: a few
// number formats, and sheets enough for any workbook a teacher keeps.
constexpr std::size_t kNamedFormats = 5;
// kNamedSheets also bounds the list of hidden sheets passed over, and the list of sheets given
// after no_such_sheet.
constexpr std::size_t kNamedSheets = 20;

// The first `most` of `names`, each as it should be shown, then how many more there are.
std::string named_few(const std::vector<std::string>& names, std::size_t most, Language l) {
  std::string text;
  // The separator comes before each name but the first, in the language's own punctuation.
  for (std::size_t i = 0; i < std::min(names.size(), most); ++i) {
    text += (i > 0 ? say(l, ", ", "、") : "") + names[i];
  }
  // With 23 names and most 20, the first 20 are listed, then " and 3 more"; with exactly 20 there
  // is no tail.
  if (names.size() > most) {
    const std::string more = number(static_cast<int>(names.size() - most));
    text += say(l, " and " + more + " more", " 等另外 " + more + " 个");
  }
  return text;
}

std::string sheet_name_text(const std::string& name, Language l) {
  // Escaped before quoting, so that a sheet name with control characters or quotes cannot break
  // the line.
  return quoted(escaped(name), l);
}

// Every sheet of the workbook, the hidden ones marked.
std::string sheet_tabs_text(const std::vector<SheetTab>& tabs, Language l) {
  std::vector<std::string> names;
  for (const SheetTab& tab : tabs) {
    names.push_back(sheet_name_text(tab.name, l) +
                    (tab.hidden ? say(l, " (hidden)", "（隐藏）") : ""));
  }
  // Hidden sheets keep their place in the list, marked, so the user sees the workbook's order.
  return named_few(names, kNamedSheets, l);
}

// Why a Moodle XML file could not be read. {line} marks where the line goes.
constexpr question_files::WordsFor<MoodleFault> kMoodleFaults[] = {
    {MoodleFault::none, {"", ""}},
    {MoodleFault::not_well_formed,
     {"the XML is not well-formed at line {line}", "第 {line} 行的 XML 格式不正确"}},
    {MoodleFault::has_doctype,
     {"the XML has a document type declaration, which quiz-import does not read",
      "XML 里有文档类型声明（DOCTYPE），quiz-import 不读这种文件"}},
    {MoodleFault::too_deep,
     {"the XML is nested deeper than quiz-import reads (256 levels)",
      "XML 的嵌套层数超出了 quiz-import 能读的范围（256 层）"}},
    {MoodleFault::not_a_quiz,
     {"not a Moodle question export: its outermost element is not <quiz>",
      "不是 Moodle 题库导出文件：最外层元素不是 <quiz>"}},
    {MoodleFault::unsupported_encoding,
     {"the XML says it is in the encoding {encoding}, which quiz-import does not read: save it "
      "as UTF-8 (Moodle itself exports UTF-8)",
      "XML 声明的编码是{encoding}，quiz-import 不读这种编码：请另存为 UTF-8（Moodle 导出的就是 "
      "UTF-8）"}},
};
// As with the other tables, refused_input_text indexes this one by the fault's value.
static_assert(question_files::one_row_per_value(kMoodleFaults, MoodleFault::unsupported_encoding));

}  // namespace

std::string refused_input_text(const ImportReport& report, Language l) {
  const formats::InputRead& input = report.input;
  // The three kinds of refusal are tried in turn. A fault that is none of them, that is no
  // refusal, gives an empty text.
  if (const auto* refusal = std::get_if<DecodeRefusal>(&input.fault))
    return question_files::refusal_reason(*refusal, l);
  if (const auto* fault = std::get_if<WorkbookFault>(&input.fault)) {
    std::string text = say(l, kWorkbookFaults[static_cast<std::size_t>(*fault)].words);
    // Only no_such_sheet holds {sheet}; its words end with "its sheets are ", and the list of
    // every tab is appended to them.
    fill_in(text, "{sheet}", sheet_name_text(input.sheet_name, l));
    if (*fault == WorkbookFault::no_such_sheet) text += sheet_tabs_text(input.sheet_tabs, l);
    return text;
  }
  const auto* moodle = std::get_if<MoodleRefusal>(&input.fault);
  if (!moodle) return {};
  std::string text = say(l, kMoodleFaults[static_cast<std::size_t>(moodle->fault)].words);
  // Both marks are filled each time: {line} is used only by not_well_formed and {encoding} only by
  // unsupported_encoding.
  fill_in(text, "{line}", number(moodle->line));
  fill_in(text, "{encoding}", quoted(escaped(moodle->encoding), l));
  return text;
}

namespace {

// The first `characters` characters of a UTF-8 text, and "…" when there is more.
std::string shortened(std::string_view text, std::size_t characters) {
  // A byte starts a UTF-8 character unless it is a continuation byte (10xxxxxx). The cut falls at
  // the start of character number characters + 1. For "héllo" with 2, the cut falls at byte 3,
  // giving "hé…". A text of at most `characters` characters comes back whole, with no "…".
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size(); ++end) {
    const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (starts_character && count++ == characters) return std::string(text.substr(0, end)) + "…";
  }
  return std::string(text);
}

// A number format named in the summary: its code, shortened so that a huge one does not fill the
// screen, or the built-in id that has none here.
std::string format_name(const UnshownFormat& format, Language l) {
  constexpr std::size_t kShownCharacters = 40;
  // A format with no code in the workbook is a built-in one, known only by its number.
  if (!format.code.empty()) return quoted(escaped(shortened(format.code, kShownCharacters)), l);
  return say(l, "built-in format ", "内置格式 ") + number(format.id);
}

// The number formats whose cells were imported as General, at most a few of them by name.
std::string unshown_formats_text(const std::vector<UnshownFormat>& formats, Language l) {
  std::vector<std::string> named;
  for (const UnshownFormat& format : formats) named.push_back(format_name(format, l));
  const std::string names = named_few(named, kNamedFormats, l);
  // The text begins with "; " because it is appended to the sheet-read text.
  return say(l, "; number formats imported as General, not as the sheet shows them: " + names,
             "；这些数字格式按常规格式导入，与工作表里显示的不同：" + names);
}

// The sheet that was read, and why that one: the hidden sheets before it were passed over, or
// every sheet is hidden, or it was asked for by name and is hidden.
std::string sheet_read_text(const ImportReport& report, Language l) {
  const std::string sheet = sheet_name_text(report.input.sheet_name, l);
  std::string text = say(l, "read sheet " + sheet, "读取工作表" + sheet);
  const std::vector<SheetTab>& tabs = report.input.sheet_tabs;
  switch (report.input.sheet_choice) {
    case SheetChoice::first_visible: {
      std::vector<std::string> passed;
      // A first_visible read passed over only the hidden sheets before the first visible one, so
      // the walk stops at the first tab that is not hidden.
      for (auto tab = tabs.begin(); tab != tabs.end() && tab->hidden; ++tab) {
        passed.push_back(sheet_name_text(tab->name, l));
      }
      if (passed.empty()) return text;
      return text + say(l,
                        (passed.size() == 1 ? "; passed over the hidden sheet "
                                            : "; passed over the hidden sheets ") +
                            named_few(passed, kNamedSheets, l),
                        "；跳过了隐藏的工作表" + named_few(passed, kNamedSheets, l));
    }
    case SheetChoice::named: {
      // A sheet asked for by name may be hidden; it is found by its exact name among the tabs to
      // say so.
      const auto read = std::find_if(tabs.begin(), tabs.end(), [&](const SheetTab& tab) {
        return tab.name == report.input.sheet_name;
      });
      return read != tabs.end() && read->hidden ? text + say(l, " (hidden)", "（隐藏）") : text;
    }
    // first_hidden means no sheet was visible, so the first tab was read anyway.
    case SheetChoice::first_hidden:
      return text + say(l, ", the first, as every sheet is hidden",
                        "：所有工作表都是隐藏的，读取了第一个");
  }
  // Reached only for a value outside the enum, since every case above returns.
  return text;
}

// The rows above the header that were taken as a title, or nothing.
std::string title_text(const std::vector<int>& lines, Language l) {
  if (lines.empty()) return {};
  std::vector<std::string> named;
  for (int line : lines) named.push_back(number(line));
  // Title rows are named up to kMaxTitleRows, with a count of any more.
  const std::string numbers = named_few(named, kMaxTitleRows, l);
  return say(l,
             lines.size() == 1
                 ? "; line " + numbers + " above the header is a title, not imported"
                 : "; lines " + numbers + " above the header are a title, not imported",
             "；表头上方的第 " + numbers + " 行是标题，不导入");
}

// What the input was read as: the sheet of a workbook, Moodle XML, or text in an encoding.
std::string what_was_read(const ImportReport& report, Language l) {
  // Workbooks tell the sheet, any unshown number formats and title rows. Moodle XML has no title
  // rows. Text formats tell the encoding and title rows.
  if (report.format == Format::workbook) {
    std::string text = sheet_read_text(report, l);
    if (!report.input.unshown_formats.empty())
      text += unshown_formats_text(report.input.unshown_formats, l);
    return text + title_text(report.input.head.title_lines, l);
  }
  if (report.format == Format::moodle_xml)
    return say(l, "read as Moodle XML", "按 Moodle XML 读取");
  const std::string encoding = question_files::encoding_name(report.input.encoding);
  return say(l, "read as " + encoding, "按 " + encoding + " 读取") +
         title_text(report.input.head.title_lines, l);
}

// How many files got a name other than their question's so that Windows takes them.
std::string renamed_text(const ImportReport& report, Language l) {
  // The count comes from the tally rather than from the written list, which may have been dropped.
  if (report.tally.renamed == 0) return {};
  const std::string count = std::to_string(report.tally.renamed);
  return say(l, "; " + count + " named otherwise than their question so that Windows takes them",
             "；" + count + " 个文件的名字与题目不同，以便 Windows 能用");
}

}  // namespace

// Empty when the name was not changed. Otherwise it gives the device-name note, the shortening
// note or both, joined by "; ", in parentheses with a leading space, so the text can follow a path
// directly.
std::string name_changes_text(const NameChanges& changes, Language l) {
  std::vector<std::string> notes;
  if (!changes.reserved.empty()) {
    const std::string device = quoted(escaped(changes.reserved), l);
    notes.push_back(say(l, "\"_\" added after " + device + ", which Windows keeps for a device",
                        "在" + device + "后加了“_”：Windows 把这个名字留给设备"));
  }
  if (changes.shortened) {
    notes.push_back(say(l, "shortened to keep the path within the 260 characters of Windows",
                        "已缩短，使路径不超过 Windows 的 260 个字符"));
  }
  if (notes.empty()) return {};
  std::string text = notes[0];
  if (notes.size() > 1) text += say(l, "; ", "；") + notes[1];
  return say(l, " (" + text + ")", "（" + text + "）");
}

// Each reason reads the fields of the Skip that belong to it: field, other_field, check, path or
// write. The final return is reached only for a value outside the enum.
std::string skip_reason_text(const Skip& skip, Format format, Language l) {
  switch (skip.reason) {
    case SkipReason::draft:
      return draft_problem_text(skip.draft, format, l);
    case SkipReason::empty_field:
      return say(l, question_files::field_name(skip.field, l) + " is empty",
                 question_files::field_name(skip.field, l) + "是空的");
    case SkipReason::answer_not_found:
      return say(l, "the answer is neither the text of an option nor a letter A to D",
                 "答案既不是某个选项的文字，也不是字母 A 到 D");
    case SkipReason::answer_ambiguous:
      return say(l, "the answer is the letter of one option and the text of another",
                 "答案是一个选项的字母，又是另一个选项的文字");
    case SkipReason::same_options:
      return say(l,
                 question_files::field_name(skip.field, l) + " and " +
                     question_files::field_name(skip.other_field, l) + " are the same",
                 question_files::field_name(skip.field, l) + "和" +
                     question_files::field_name(skip.other_field, l) + "相同");
    case SkipReason::check_finding:
      return check_finding_text(skip.check, l);
    case SkipReason::already_there:
      return say(l, "the same question is in " + escaped(skip.path) + " already",
                 "同样的题目已经在 " + escaped(skip.path) + " 里了");
    case SkipReason::write_failed:
      return question_files::write_failure_text(skip.write, skip.path, l);
    case SkipReason::too_long: {
      // Integer division, so the limit is shown in whole KiB, rounded down.
      const std::string most = std::to_string(kMostTextBytes / 1024) + " KiB";
      return say(l,
                 question_files::field_name(skip.field, l) +
                     " is longer than the quiz's window shows (" + most + "): shorten it",
                 question_files::field_name(skip.field, l) + "太长，测验窗口显示不全（超过 " +
                     most + "）：请缩短");
    }
  }
  return {};
}

std::string header_row_text(const ImportReport& report, Language l) {
  std::string text = say(l, "header row, not a question", "表头行，不是题目");
  // Each column that the header named but the import does not use is told by its number and header
  // text.
  for (const IgnoredColumn& column : report.input.head.ignored_columns) {
    text += say(
        l, "; column " + number(column.number) + " " + quoted(column.name, l) + " is not imported",
        "；第 " + number(column.number) + " 列" + quoted(column.name, l) + "不导入");
  }
  return text;
}

std::string stop_text(const Stop& stop, Language l) {
  // A failed look at a name in the folder takes precedence. Only when `read` is complete does the
  // write result explain the stop.
  const std::string why = stop.read != ReadResult::complete
                              ? say(l, "cannot look at ", "无法查看 ") + escaped(stop.path) + ": " +
                                    question_files::read_failure_reason(stop.read, l)
                              : question_files::write_failure_text(stop.write, stop.path, l);
  return say(l, "stopped: ", "停止：") + why;
}

std::string progress_text(std::size_t done, std::size_t total, Language l) {
  return say(l, "read " + std::to_string(done) + " of " + std::to_string(total) + " items",
             "已处理 " + std::to_string(done) + "/" + std::to_string(total) + " 项");
}

// Counts come from report.tally, which covers every outcome even when the watcher dropped the
// lists. The singular "question" follows the written count only.
std::string summary_line(const ImportReport& report, Mode mode, Language l) {
  const std::string written = std::to_string(report.tally.written);
  const std::string skipped = std::to_string(report.tally.skipped);
  const std::string questions = report.tally.written == 1 ? " question" : " questions";
  const std::string read = what_was_read(report, l) + renamed_text(report, l);
  // The stop line is given outside the parentheses, after what was read, because it limits
  // everything counted before it.
  const std::string rest =
      report.stop ? say(l,
                        "; stopped at line " + number(report.stop->line) +
                            ": what follows it was not imported",
                        "；在第 " + number(report.stop->line) + " 行停止：其后的内容没有导入")
                  : std::string{};
  if (mode == Mode::dry_run) {
    return say(l,
               written + questions + " would be written, " + skipped + " skipped (" + read +
                   "; nothing written)" + rest,
               "将写入 " + written + " 道题，跳过 " + skipped + " 道（" + read +
                   "；未写入任何文件）" + rest);
  }
  return say(l, written + questions + " written, " + skipped + " skipped (" + read + ")" + rest,
             "写入了 " + written + " 道题，跳过 " + skipped + " 道（" + read + "）" + rest);
}

std::string version_text() { return std::string("quiz-import ") + kVersion + "\n"; }

std::string usage_error_text(const std::string& bad_argument, Language l) {
  // An empty bad_argument stands for a command line that named no file, or more than one.
  const std::string what =
      bad_argument.empty()
          ? say(l, "quiz-import: name one FILE to import\n",
                "quiz-import：请指定一个要导入的文件\n")
          : say(l, "quiz-import: cannot use the argument " + quoted(bad_argument, l) + "\n",
                "quiz-import：无法使用参数" + quoted(bad_argument, l) + "\n");
  return what + try_help_text(l);
}

// Each text follows the input's name in foreign_file_text, which is why it starts with "is";
// foreign_file_text indexes this table by the enum's value.
constexpr question_files::WordsFor<ForeignFile> kForeignFiles[] = {
    {ForeignFile::none, {"", ""}},
    {ForeignFile::old_workbook,
     {"is an old Excel workbook (.xls) or a password-protected workbook, not text: open it in "
      "Excel or LibreOffice (removing its password) and save its sheet as \"CSV UTF-8\", then "
      "import that file",
      "是旧版 Excel 工作簿（.xls）或设了密码的工作簿，不是文本：请用 Excel 或 LibreOffice 打开"
      "（去掉密码），把工作表另存为“CSV UTF-8”，再导入那个文件"}},
    {ForeignFile::pdf,
     {"is a PDF, which holds no table to read: copy the questions into a spreadsheet and save "
      "it as \"CSV UTF-8\", or into a text file in Aiken format",
      "是 PDF，里面没有可读的表格：请把题目复制到电子表格里另存为“CSV UTF-8”，或复制到"
      "Aiken 格式的文本文件里"}},
};
static_assert(question_files::one_row_per_value(kForeignFiles, ForeignFile::pdf));

// The message ends with a newline, and the input's name is escaped before it is shown.
std::string foreign_file_text(const std::string& input, ForeignFile file, Language l) {
  return say(l, "quiz-import: ", "quiz-import：") + escaped(input) + " " +
         say(l, kForeignFiles[static_cast<std::size_t>(file)].words) + "\n";
}

std::string sheet_without_workbook_text(const std::string& input, Language l) {
  return say(l,
             "quiz-import: --sheet names a sheet of a workbook (.xlsx or .ods), and " +
                 escaped(input) + " is none\n",
             "quiz-import：--sheet 指定的是工作簿（.xlsx 或 .ods）里的工作表，而 " +
                 escaped(input) + " 不是工作簿\n") +
         try_help_text(l);
}

std::string unknown_format_text(const std::string& input, Language l) {
  return say(l,
             "quiz-import: cannot tell the format of " + escaped(input) +
                 " from its name: give --from csv, tsv, xlsx, ods, moodle-xml or aiken\n",
             "quiz-import：无法从文件名看出 " + escaped(input) +
                 " 的格式：请加上 --from csv、tsv、xlsx、ods、moodle-xml 或 aiken\n");
}

std::string unreadable_input_text(const std::string& input, ReadResult read, Language l) {
  return say(l, "quiz-import: cannot import ", "quiz-import：无法导入 ") + escaped(input) + ": " +
         question_files::read_failure_reason(read, l) + "\n";
}

namespace {

// Any listing result other than not_a_folder and read_failed is taken as a folder that could not
// be opened, with a guess at permissions.
std::string folder_refusal(ListResult listed, Language l) {
  if (listed == ListResult::not_a_folder) return say(l, "it is not a folder", "它不是文件夹");
  if (listed == ListResult::read_failed) {
    return say(l, "reading the folder failed", "读取这个文件夹时出错");
  }
  return say(l, "the folder cannot be opened (no permission?)", "打不开这个文件夹（没有权限？）");
}

}  // namespace

std::string not_a_folder_text(const std::string& folder, ListResult listed, Language l) {
  return say(l, "quiz-import: cannot write into ", "quiz-import：无法写入 ") + escaped(folder) +
         ": " + folder_refusal(listed, l) + "\n";
}

// The reason is the C library's text for `error`, shown as strerror gives it, not translated by
// `say`.
std::string folder_error_text(const std::string& folder, FolderStep step, int error, Language l) {
  const std::string failed = step == FolderStep::make
                                 ? say(l, "cannot make the folder ", "无法创建文件夹 ")
                                 : say(l, "cannot open the folder ", "无法打开文件夹 ");
  return say(l, "quiz-import: ", "quiz-import：") + failed + escaped(folder) + ": " +
         std::strerror(error) + "\n";
}

// Tells the user to name the link's target themselves, since the link on the way is not followed.
std::string refused_link_text(const std::string& folder, const std::string& link, Language l) {
  return say(l, "quiz-import: cannot open the folder ", "quiz-import：无法打开文件夹 ") +
         escaped(folder) +
         say(l,
             ": the symbolic link " + escaped(link) +
                 " on the way may have been made by another user, and is not followed; name "
                 "the folder it points to",
             "：路上的符号链接 " + escaped(link) +
                 " 可能由另一个用户建立，不跟随它；请直接指定它指向的文件夹") +
         "\n";
}

}  // namespace quiz::import
