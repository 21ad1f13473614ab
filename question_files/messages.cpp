#include "quiz_check/fix_messages.h"

#include <cstring>

namespace quiz::check {

std::string describe(DecodeRefusal refusal, Language l) {
  switch (refusal) {
    case DecodeRefusal::none:
      return {};
    case DecodeRefusal::ambiguous:
      return say(l,
                 "the bytes are not UTF-8 but read as GB18030, and most of them read as UTF-8 "
                 "too: a damaged UTF-8 file is as likely as a GBK one, so nothing is guessed",
                 "内容不是有效的 UTF-8，能按 GB18030 读出，但大部分也能按 UTF-8 读出：可能是损坏的 "
                 "UTF-8 文件，也可能是 GBK 文件，因此不做猜测");
    case DecodeRefusal::zero_bytes:
      return say(l,
                 "the file holds zero bytes, which no text has: it is UTF-16 without a "
                 "byte-order mark, or not text at all; save it as UTF-8",
                 "文件里有零字节，文本里不会有：可能是没有字节顺序标记的 UTF-16，或者根本不是"
                 "文本；请另存为 UTF-8");
    case DecodeRefusal::bad_utf16:
      return say(l, "the file starts with a UTF-16 byte-order mark, but what follows is not UTF-16",
                 "文件以 UTF-16 字节顺序标记开头，但后面的内容不是 UTF-16");
    case DecodeRefusal::unknown:
      return say(l, "the bytes are neither UTF-8 nor GB18030 (GBK); save the file as UTF-8",
                 "内容既不是 UTF-8 也不是 GB18030（GBK）；请另存为 UTF-8");
  }
  return {};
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
  return {};
}

std::string describe(const WriteResult& result, const std::string& path, Language l) {
  std::string step;
  switch (result.failure) {
    case WriteFailure::none:
      return {};
    case WriteFailure::exists:
      step = say(l, "a file is there already: ", "已经有这个文件：");
      break;
    case WriteFailure::create:
      step = say(l, "cannot create a file beside ", "无法在旁边创建文件：");
      break;
    case WriteFailure::write:
      step = say(l, "cannot write beside ", "无法写入旁边的文件：");
      break;
    case WriteFailure::flush:
      step = say(l, "cannot flush to the disk beside ", "无法把内容写到磁盘上：");
      break;
    case WriteFailure::backup:
      step = say(l, "cannot write the backup of ", "无法写入备份：");
      break;
    case WriteFailure::rename:
      step = say(l, "cannot put the new file in place of ", "无法用新文件替换：");
      break;
    case WriteFailure::not_found:
      step = say(l, "cannot find ", "找不到：");
      break;
  }
  return step + escaped(path) +
         (result.error != 0 ? std::string(": ") + std::strerror(result.error) : "");
}

std::string fixed_label(FixMode mode, Language l) {
  return mode == FixMode::dry_run ? say(l, "would fix:", "将修复：") : say(l, "fixed:", "已修复：");
}

std::string describe(const FixOutcome& outcome, const std::string& path, Language l) {
  const Repair& repair = outcome.repair;
  if (repair.refused()) {
    return say(l, "cannot fix: ", "无法修复：") + describe(repair.decoded.refusal, l);
  }
  if (!outcome.write.ok()) {
    return say(l, "cannot fix: ", "无法修复：") + describe(outcome.write, path, l) +
           say(l, "; the file is as it was", "；文件保持原样");
  }
  std::vector<std::string> changes;
  if (repair.decoded.from != SourceEncoding::utf8) {
    changes.push_back(say(l, "converted from ", "从 ") + encoding_name(repair.decoded.from) +
                      say(l, " to UTF-8", " 转换为 UTF-8"));
  }
  if (repair.decoded.had_byte_order_mark && repair.decoded.from == SourceEncoding::utf8) {
    changes.push_back(say(l, "removed the byte-order mark", "去掉了字节顺序标记"));
  }
  if (repair.line_ends_changed) {
    changes.push_back(say(l, "made every line end CR LF", "把行尾都改成了 CR LF"));
  }
  std::string text;
  for (const std::string& change : changes)
    text += (text.empty() ? "" : say(l, "; ", "；")) + change;
  if (outcome.backup == Backup::keep) {
    text += say(l, "; the old file is kept as ", "；原文件保存为 ") + escaped(backup_path(path));
  }
  return text;
}

}  // namespace quiz::check
