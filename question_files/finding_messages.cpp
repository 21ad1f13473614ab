/*
 * Turns one checker finding into a message for the user in English or Chinese. Each finding kind
 * has a row in a table that holds a sentence pattern and optional fixed advice. The sentence
 * function fills the pattern's {name} placeholders from the finding and from the file's quoted
 * fields. finding_message then adds conversion advice, and perhaps an iconv command, for UTF-16
 * files and for non-UTF-8 files that decode as GB18030. The table is indexed by the kind's numeric
 * value, so its rows must stay in FindingKind's declaration order.
 */
#include "question_files/finding_messages.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "question_files/escaping.h"
#include "support/encoding.h"

namespace quiz::question_files {
namespace {

// Each finding's sentence and fixed advice. {name} marks where a value of the finding goes.
struct FindingRow {
  // The row's key; since rows are looked up by the enum value, row i must hold kind i.
  FindingKind kind;
  Words sentence;
  // Empty for most rows, which leaves finding_message with no advice unless a conversion is added
  // later.
  Words advice{};
};

constexpr FindingRow kFindingRows[] = {
    {FindingKind::unreadable,
     {"cannot read the file{reason}: the quiz shows an empty question",
      "无法读取这个文件{reason}：测验会显示一道空题"}},
    {FindingKind::empty,
     {"the file is empty: the quiz shows an empty question", "文件是空的：测验会显示一道空题"}},
    {FindingKind::not_utf8,
     {"not valid UTF-8{where}: the quiz reads nothing from this file",
      "不是有效的 UTF-8{where}：测验读不出这个文件的任何内容"},
     {"save the file as UTF-8", "请把文件另存为 UTF-8 编码"}},
    {FindingKind::utf16_byte_order_mark,
     {"the file is UTF-16 (it starts with a UTF-16 byte-order mark): the quiz reads only UTF-8 "
      "and shows an empty question",
      "文件是 UTF-16 编码（以 UTF-16 字节顺序标记开头）：测验只读 UTF-8，会显示一道空题"}},
    {FindingKind::lf_line_ends,
     {"lines end in LF alone: the quiz needs CR LF and sees a single line, so the whole file "
      "becomes the question and the options are empty",
      "行尾只有 LF：测验要求 CR LF，只看到一行，整个文件成了题目，选项都是空的"},
     {"save the file with Windows (CR LF) line ends", "请用 Windows（CR LF）行尾保存文件"}},
    {FindingKind::cr_line_ends,
     {"lines end in CR alone: the quiz needs CR LF and sees a single line, so the whole file "
      "becomes the question and the options are empty",
      "行尾只有 CR：测验要求 CR LF，只看到一行，整个文件成了题目，选项都是空的"},
     {"save the file with Windows (CR LF) line ends", "请用 Windows（CR LF）行尾保存文件"}},
    {FindingKind::zero_byte,
     {"a zero byte at byte offset {offset}: the quiz drops it and everything after it",
      "有一个零字节（字节偏移 {offset}）：测验会丢掉它和它后面的全部内容"}},
    {FindingKind::too_few_lines,
     {"only {count} {lines}: the quiz leaves {missing} empty",
      "只有 {count} 行：测验里{missing}会是空的"}},
    {FindingKind::answer_matches_none,
     {"the answer {answer} equals none of the four options: every choice will be judged wrong",
      "答案{answer}与四个选项都不相同：选哪一个都会判为答错"}},
    {FindingKind::answer_matches_several,
     {"the answer equals {options}: each of them will be judged right",
      "答案与{options} 都相同：选其中哪一个都会判为答对"}},
    {FindingKind::utf8_byte_order_mark,
     {"the file starts with a UTF-8 byte-order mark: the quiz shows it as part of the question",
      "文件以 UTF-8 字节顺序标记（BOM）开头：测验会把它当作题目的一部分"},
     {"save the file as UTF-8 without BOM", "请把文件另存为不带 BOM 的 UTF-8"}},
    {FindingKind::too_many_lines,
     {"{count} lines: the quiz ignores this line and every line after it",
      "共 {count} 行：测验会忽略这一行和后面的所有行"}},
    {FindingKind::near_miss,
     {"the answer differs from {options} {option_text} only in {differences}: was {options} meant?",
      "答案与{options}{option_text}只差在{differences}：是不是想写{options}？"}},
    {FindingKind::duplicate_options,
     {"{options} have the same text {option_text}", "{options} 的内容相同：{option_text}"}},
    {FindingKind::lone_cr,
     {"this line holds a CR without LF: the quiz keeps it as part of the line",
      "这一行里有不带 LF 的 CR：测验会把它当作这一行的一部分"}},
    {FindingKind::lone_lf,
     {"this line holds an LF without CR: the quiz does not end the line there, so what follows "
      "belongs to the same line",
      "这一行里有不带 CR 的 LF：测验不在那里换行，后面的内容仍属于这一行"}},
    {FindingKind::spaces_only_line,
     {"this line holds only spaces or tabs: the quiz counts it as a line, so every later line "
      "moves down by one",
      "这一行只有空格或制表符：测验把它算作一行，后面的每一行都会往后挪一行"},
     {"delete the spaces to make it a blank line, which the quiz skips",
      "删掉这些空格，让它成为测验会跳过的空行"}},
    {FindingKind::name_not_listed,
     {"the quiz lists only files whose names end in .txt: it will never show this one",
      "测验只读取名字以 .txt 结尾的文件：这个文件永远不会出现"}},
};
// Compile-time check, up to kLastFindingKind, that each kind has its row; a new kind needs a row
// in this table in its declared place.
static_assert(one_row_per_value(kFindingRows, &FindingRow::kind, kLastFindingKind));

// Wordings that replace or complete a row's for some findings.
constexpr Words kNoLine = {"the file holds no line: the quiz shows an empty question",
                           "文件里没有一行内容：测验会显示一道空题"};
// Replaces the read-failure table's wording for a missing file: an unreadable finding is about a
// file that was there, so missing means it has since vanished.
constexpr Words kFileIsGone = {"it is gone", "文件已经不在了"};
// Replaces the row's advice for a not_utf8 finding whose whole file decodes as GB18030; the
// conversion advice is appended after it.
constexpr Words kReadsAsGb18030 = {"the file reads as GB18030 (GBK); ",
                                   "这个文件可以按 GB18030（GBK）读出；"};
// Used where kSystemHasIconv is false, so only the tool's own fix is offered.
constexpr Words kConvertWithFix = {"convert it to UTF-8 with quiz-check --fix",
                                   "请用 quiz-check --fix 把它转换成 UTF-8"};
// Used when a command could be built; the command itself goes in Message::command, after this
// text.
constexpr Words kConvertWithCommand = {"convert it to UTF-8 with quiz-check --fix, or with:",
                                       "用 quiz-check --fix 或这个命令转换成 UTF-8："};
// Used when the path cannot be printed in a command; {tool} gets "iconv -f <from> -t UTF-8"
// without file names.
constexpr Words kConvertWithTool = {
    "convert it to UTF-8 with quiz-check --fix, or for example with {tool} (its name holds bytes "
    "that cannot be shown in a command here)",
    "请用 quiz-check --fix 把它转换成 UTF-8，或者例如用 "
    "{tool}（文件名里有无法在命令中显示的字节）"};

using Values = std::initializer_list<std::pair<std::string_view, std::string>>;

// `pattern` with each {name} replaced by its value.
std::string filled(std::string_view pattern, Values values) {
  // Example: "only {count} {lines}" with count "2" and lines "lines" gives "only 2 lines".
  std::string text;
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    // The search starts at the '{', so a '}' before it is not taken as its close; when there is no
    // '{', this also gives npos.
    const std::size_t close = pattern.find('}', open);
    // A '{' with no '}' after it ends the scan, and the rest of the pattern is kept as written,
    // brace included.
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    text += pattern.substr(0, open);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    for (const auto& [key, value] : values) {
      // There is no break, so a name with no key drops out of the text, and a key given twice adds
      // both values.
      if (key == name) text += value;
    }
    pattern.remove_prefix(close + 1);
  }
  // Appends the text after the last placeholder; an empty pattern gives an empty string.
  return text + std::string(pattern);
}

std::string number(std::size_t value) { return std::to_string(value); }

// "1", "1 and 3", "1, 2 and 4"; in Chinese "1"、"1 和 3"、"1、2 和 4".
std::string listed(const std::vector<std::string>& items, Language language) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      // Only the last gap gets " and ": {"1","2","4"} gives "1, 2 and 4", two items give "1 and
      // 3", and no items give an empty string.
      text += i + 1 == items.size() ? say(language, " and ", " 和 ") : say(language, ", ", "、");
    }
    text += items[i];
  }
  return text;
}

std::string option_list(const OptionSet& options, Language language) {
  std::vector<std::string> numbers;
  for (int option = 1; option <= 4; ++option) {
    if (options.contains(option)) numbers.push_back(number(static_cast<std::size_t>(option)));
  }
  // English uses the singular only for exactly one number; an empty set gives "options " with
  // nothing after it.
  return say(language, numbers.size() == 1 ? "option " : "options ", "选项 ") +
         listed(numbers, language);
}

// Returns the lowest option in the set, or 0 when it is empty. For duplicate_options it is the
// lower of the two, whose text equals the other's.
int only_option(const OptionSet& options) {
  for (int option = 1; option <= 4; ++option) {
    if (options.contains(option)) return option;
  }
  return 0;
}

std::string missing_fields(int line_count, Language language) {
  std::vector<std::string> names;
  // Fields after the last line the quiz sees, up to the answer: a line_count of 4 gives fields 5
  // and 6, "option 4 and the answer". A count of 6 or more gives an empty list.
  for (int field = line_count + 1; field <= kAnswerLine; ++field) {
    names.push_back(field_name(field, language));
  }
  return listed(names, language);
}

std::string near_miss_kinds(const NearMiss& how, Language language) {
  std::vector<std::string> kinds;
  // The differences are listed in a fixed order; when none is set, the result is empty.
  if (how.surrounding_spaces) kinds.push_back(say(language, "surrounding spaces", "前后的空白"));
  if (how.letter_case) kinds.push_back(say(language, "letter case", "字母大小写"));
  if (how.character_width) {
    kinds.push_back(say(language, "full-width against half-width characters", "全角与半角字符"));
  }
  return listed(kinds, language);
}

// A field of the quiz, shown in UTF-8 between quotes and escaped, so a stray CR or LF shows where
// it is instead of breaking the output.
std::string quoted_field(const FileCheck& check, int field, Language language) {
  // Fields are stored from index 0, so field 6, the answer, is fields[5], and option k, which is
  // field k + 1, is fields[k].
  return quoted(escaped(gb18030_to_utf8_lossy(check.fields[static_cast<std::size_t>(field - 1)])),
                language);
}

// Why a read gave no bytes, in brackets after "cannot read the file".
std::string bracketed_read_failure(ReadResult result, Language l) {
  const std::string reason =
      result == ReadResult::missing ? say(l, kFileIsGone) : read_failure_reason(result, l);
  // English adds a space and ASCII brackets after "cannot read the file", while Chinese uses
  // full-width brackets with no space.
  return say(l, " (" + reason + ")", "（" + reason + "）");
}

// A relative path that starts with '-' would be read as an option.
std::string as_argument(const std::string& path) {
  // Example: "-a.txt" becomes "./-a.txt". Other paths are kept as they are.
  return path.starts_with('-') ? "./" + path : path;
}

// The command that converts the file in place; empty when its path cannot be printed as it is
// (see escaped), since a command with an escaped name would name another file.
std::string iconv_command(const char* from, const std::string& path) {
  // A path that escaping changes would, once printed, name a different file, so no command is made
  // for it.
  if (escaped(path) != path) return {};
  const std::string file = shell_quoted(as_argument(path));
  // The command writes the converted text to path + ".utf8" and moves it over the original only
  // when iconv succeeds (&&). For "a.txt" from GB18030: iconv -f GB18030 -t UTF-8 a.txt >
  // a.txt.utf8 && mv a.txt.utf8 a.txt, with each name shell-quoted.
  const std::string converted = shell_quoted(as_argument(path + ".utf8"));
  return std::string("iconv -f ") + from + " -t UTF-8 " + file + " > " + converted + " && mv " +
         converted + " " + file;
}

// Windows has neither iconv nor a shell that runs the command, so there the tool's own fix is the
// way to convert.
#ifdef _WIN32
constexpr bool kSystemHasIconv = false;
#else
constexpr bool kSystemHasIconv = true;
#endif

// Advice to convert the file from `from`, with the command that does it when its path can be
// printed in one.
void add_conversion(Message& message, const char* from, const std::string& path, Language l) {
  // Text is appended rather than assigned, so advice already set, such as kReadsAsGb18030, stays
  // in front of it.
  if (!kSystemHasIconv) {
    message.advice += say(l, kConvertWithFix);
    return;
  }
  // Set even when it is empty; an empty command means the message has none, and the advice then
  // names the tool instead.
  message.command = iconv_command(from, path);
  message.advice += message.command.empty()
                        ? filled(say(l, kConvertWithTool),
                                 {{"tool", std::string("iconv -f ") + from + " -t UTF-8"}})
                        : say(l, kConvertWithCommand);
}

std::string sentence(const Finding& finding, const FileCheck& check, Language l) {
  const FindingRow& row = kFindingRows[static_cast<std::size_t>(finding.kind)];
  // A file with no line at all gets its own sentence in place of "only 0 lines" followed by a list
  // of every field.
  if (finding.kind == FindingKind::too_few_lines && finding.line_count == 0) {
    return say(l, kNoLine);
  }
  // Becomes "0" when the finding has no offset; {where} then stays empty, and only the rows that
  // name {offset} use it.
  const std::string offset = number(finding.byte_offset.value_or(0));
  const int option = only_option(finding.options);
  // Every value is computed for every kind; the values whose names a row's pattern lacks are
  // dropped by filled. {lines} is English only, since the Chinese patterns write 行 directly.
  return filled(say(l, row.sentence),
                {{"reason", finding.kind == FindingKind::unreadable
                                ? bracketed_read_failure(finding.read_result, l)
                                : ""},
                 {"where", finding.byte_offset
                               ? say(l, " at byte offset " + offset, "（字节偏移 " + offset + "）")
                               : ""},
                 {"offset", offset},
                 {"count", number(static_cast<std::size_t>(finding.line_count))},
                 {"lines", finding.line_count == 1 ? "line" : "lines"},
                 {"missing", missing_fields(finding.line_count, l)},
                 {"answer", quoted_field(check, kAnswerLine, l)},
                 {"options", option_list(finding.options, l)},
                 {"option_text", option > 0 ? quoted_field(check, option + 1, l) : ""},
                 {"differences", near_miss_kinds(finding.near_miss, l)}});
}

}  // namespace

Message finding_message(const Finding& finding, const FileCheck& check, const std::string& path,
                        Language l) {
  // Starts from the row's sentence and fixed advice; the command stays empty unless a conversion
  // is added below.
  Message message{sentence(finding, check, l),
                  say(l, kFindingRows[static_cast<std::size_t>(finding.kind)].advice)};
  // The UTF-16 row has no fixed advice, so the advice is the conversion text alone.
  if (finding.kind == FindingKind::utf16_byte_order_mark) {
    add_conversion(message, "UTF-16", path, l);
  } else if (finding.kind == FindingKind::not_utf8 && finding.decodes_as_gb18030) {
    // Assigned, not appended: the row's "save the file as UTF-8" is replaced, because this file
    // can be converted instead.
    message.advice = say(l, kReadsAsGb18030);
    add_conversion(message, "GB18030", path, l);
  }
  return message;
}

}  // namespace quiz::question_files
