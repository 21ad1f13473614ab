/*
 * Holds the wordings in English and Chinese that the checker's output shares. It picks the
 * language from locale variables or from a Windows UI language identifier. Reasons for read
 * failures, decode refusals and write failures sit in tables indexed by enum value, so each
 * table's row order must follow its enum's declaration order. Small helpers build labels, quotes,
 * field names and encoding names.
 */
#include "question_files/messages.h"

#include <cstring>

#include "question_files/escaping.h"

namespace quiz::question_files {
namespace {

// A complete read is listed because a read that succeeded but gave no bytes is reported as an
// empty file.
constexpr WordsFor<ReadResult> kReadFailures[] = {
    {ReadResult::complete, {"it is empty", "文件是空的"}},
    {ReadResult::missing, {"there is no such file", "没有这个文件"}},
    {ReadResult::folder, {"it is a folder", "这是一个文件夹"}},
    {ReadResult::not_regular, {"it is not a regular file", "这不是普通文件"}},
    {ReadResult::too_large, {"it is larger than 256 MB", "文件大于 256 MB"}},
    {ReadResult::cannot_open, {"it cannot be opened", "无法打开"}},
    {ReadResult::read_failed, {"reading it failed", "读取时出错"}},
    {ReadResult::in_use, {"another program has it open for writing", "文件正被另一个程序写入"}},
};

// The none row is empty, so a refusal reason for a decode that was not refused adds no text.
constexpr WordsFor<DecodeRefusal> kRefusals[] = {
    {DecodeRefusal::none, {"", ""}},
    {DecodeRefusal::ambiguous,
     {"the bytes are not UTF-8 but read as GB18030, and most of them read as UTF-8 too: a damaged "
      "UTF-8 file is as likely as a GBK one, so nothing is guessed",
      "内容不是有效的 UTF-8，能按 GB18030 读出，但大部分也能按 UTF-8 读出：可能是损坏的 UTF-8 "
      "文件，也可能是 GBK 文件，因此不做猜测"}},
    {DecodeRefusal::zero_bytes,
     {"the file holds zero bytes, which no text has: it is UTF-16 without a byte-order mark, or "
      "not text at all; save it as UTF-8",
      "文件里有零字节，文本里不会有：可能是没有字节顺序标记的 UTF-16，或者根本不是文本；请另存为 "
      "UTF-8"}},
    {DecodeRefusal::bad_utf16,
     {"the file starts with a UTF-16 byte-order mark, but what follows is not UTF-16",
      "文件以 UTF-16 字节顺序标记开头，但后面的内容不是 UTF-16"}},
    {DecodeRefusal::unknown,
     {"the bytes are neither UTF-8 nor GB18030 (GBK); save the file as UTF-8",
      "内容既不是 UTF-8 也不是 GB18030（GBK）；请另存为 UTF-8"}},
};

// The step that failed, said before the path.
constexpr WordsFor<WriteFailure> kWriteFailures[] = {
    {WriteFailure::none, {"", ""}},
    {WriteFailure::exists, {"a file is there already: ", "已经有这个文件："}},
    {WriteFailure::create,
     {"cannot create a temporary file for the new content of ", "无法为新内容创建临时文件："}},
    {WriteFailure::write, {"cannot write the new content of ", "无法写入新内容："}},
    {WriteFailure::flush,
     {"cannot flush to the disk the new content of ", "无法把新内容写到磁盘上："}},
    {WriteFailure::backup, {"cannot write the backup of ", "无法写入备份："}},
    {WriteFailure::rename, {"cannot put the new file in place of ", "无法用新文件替换："}},
    {WriteFailure::not_found, {"cannot find ", "找不到："}},
    {WriteFailure::changed,
     {"the file changed while it was being fixed: ", "修复期间文件被改动了："}},
    {WriteFailure::owner, {"cannot keep the owner and group of ", "无法保留文件的所有者和组："}},
    {WriteFailure::attributes,
     {"cannot keep the extended attributes (access control lists) of ",
      "无法保留文件的扩展属性（访问控制列表）："}},
    {WriteFailure::sync_folder,
     {"cannot flush the folder to the disk after writing ", "写入后无法把文件夹写到磁盘上："}},
    {WriteFailure::sync_backup,
     {"cannot flush the folder to the disk after writing the backup of ",
      "写入备份后无法把文件夹写到磁盘上："}},
    {WriteFailure::lease,
     {"cannot tell whether another program is writing to ", "无法确定是否有另一个程序在写入："}},
    {WriteFailure::remove_old,
     {"cannot remove the old file after fixing ", "修复后无法删除原文件："}},
    {WriteFailure::changed_kept_both,
     {"another program may have written to the file while it was being fixed: ",
      "修复期间可能有另一个程序写入了文件："}},
};

// Compile-time checks, each against its enum's last value, that every value has one row; a new
// value needs its row in declaration order.
static_assert(one_row_per_value(kReadFailures, ReadResult::in_use));
static_assert(one_row_per_value(kRefusals, DecodeRefusal::unknown));
static_assert(one_row_per_value(kWriteFailures, WriteFailure::changed_kept_both));

}  // namespace

// The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
// With LC_ALL unset, LC_MESSAGES "zh_CN.UTF-8" and LANG "en_US" the result is Chinese; "C" or any
// value that does not start with "zh" gives English, and later variables are not consulted.
Language language_from_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).starts_with("zh") ? Language::chinese : Language::english;
  }
  return Language::english;
}

Language language_from_ui_language(unsigned language_id) {
  // The primary language is the identifier's low ten bits; Windows numbers Chinese 0x04.
  constexpr unsigned kPrimaryLanguageMask = 0x3FF;
  constexpr unsigned kChinese = 0x04;
  // Examples: 0x0804 masks to 0x004 and gives Chinese; 0x0409 masks to 0x009 and gives English.
  return (language_id & kPrimaryLanguageMask) == kChinese ? Language::chinese : Language::english;
}

std::string severity_label(Severity severity, Language l) {
  return severity == Severity::error ? say(l, "error:", "错误：") : say(l, "warning:", "警告：");
}

std::string note_label(Language l) { return say(l, "note:", "提示："); }

// English labels end in a colon and need a space before the text; the Chinese ones end in a
// full-width colon and need none.
std::string label_gap(Language l) { return say(l, " ", ""); }

// Nothing is escaped here; callers that quote quiz text escape it first, as quoted_field does.
std::string quoted(std::string_view text, Language l) {
  const std::string inside(text);
  return say(l, "\"" + inside + "\"", "“" + inside + "”");
}

std::string field_name(int field, Language l) {
  if (field == kQuestionLine) return say(l, "the question", "题目");
  if (field == kAnswerLine) return say(l, "the answer", "答案");
  // Fields 2 to 5 are options 1 to 4, so field 3 gives "option 2".
  return say(l, "option ", "选项 ") + std::to_string(field - 1);
}

std::string read_failure_reason(ReadResult result, Language l) {
  // The enum value is the row index, which is why the table's rows must stay in declaration order.
  return say(l, kReadFailures[static_cast<std::size_t>(result)].words);
}

std::string refusal_reason(DecodeRefusal refusal, Language l) {
  return say(l, kRefusals[static_cast<std::size_t>(refusal)].words);
}

std::string encoding_name(SourceEncoding encoding) {
  switch (encoding) {
    case SourceEncoding::utf8:
      return "UTF-8";
    case SourceEncoding::gb18030:
      return "GB18030 (GBK)";
    case SourceEncoding::utf16le:
      return "UTF-16LE";
    case SourceEncoding::utf16be:
      return "UTF-16BE";
  }
  // Reached only by a value outside the listed encodings, which gets an empty name.
  return {};
}

// The step's words come first, then the escaped path and, when the failure carries an error
// number, ": " and the system's text for it, as in "cannot put the new file in place of a.txt: "
// followed by strerror's text. A successful write gives an empty string.
std::string write_failure_text(const WriteResult& result, const std::string& path, Language l) {
  if (result.ok()) return {};
  return say(l, kWriteFailures[static_cast<std::size_t>(result.failure)].words) + escaped(path) +
         (result.error != 0 ? std::string(": ") + std::strerror(result.error) : "");
}

}  // namespace quiz::question_files
