/*
 * Builds the messages that belong to quiz-check alone, each through say(), which picks the English
 * or the Chinese text for the language given. Most messages are put together from several say()
 * calls, so every piece follows the same language. Reports on a fix are built in layers.
 * fix_outcome_text first checks, in a fixed order, each reason a fix could not be made. A failed
 * write then gets a tail from what_was_left_text, which tells where each file ended up. A fix that
 * a killed run left half-way has its own report in interrupted_write_text.
 */
#include "quiz_check/check_messages.h"

#include <cstring>
#include <vector>

#include "question_files/escaping.h"
#include "support/version.h"

namespace quiz::check {

using question_files::encoding_name;
using question_files::escaped;
using question_files::refusal_reason;
using question_files::say;
using question_files::write_failure_text;

// The switch has a case for every PathProblem, so the empty string after it comes back only for a
// value outside the enumeration.
std::string path_problem_text(PathProblem problem, Language l) {
  switch (problem) {
    case PathProblem::missing:
      return say(l, "no such file or folder", "没有这个文件或文件夹");
    case PathProblem::cannot_open_folder:
      return say(l, "cannot open this folder", "无法打开这个文件夹");
    case PathProblem::cannot_read_folder:
      return say(l, "reading this folder failed: none of its files was checked",
                 "读取这个文件夹时出错：其中的文件都没有检查");
    case PathProblem::cannot_open_file:
      return say(l, "cannot open this file", "无法打开这个文件");
    // The four link cases differ in where the link sits: the named path itself, the folder of a
    // named file, or a link on the way to the named folder or file. The message asks the user to
    // name either the folder the link points to or the file inside it.
    case PathProblem::link_not_fixed:
      return say(l, "a symbolic link, which --fix does not follow: name the folder it points to",
                 "这是符号链接，--fix 不跟随链接：请直接指定它指向的文件夹");
    case PathProblem::link_of_another_user:
      return say(l,
                 "a symbolic link on the way to the folder that another user may have made, which "
                 "--fix does not follow: name the folder it points to",
                 "这是通往文件夹路上的符号链接，可能由另一个用户建立，--fix "
                 "不跟随它：请直接指定它指向的文件夹");
    case PathProblem::file_folder_is_link:
      return say(l,
                 "the folder of this file is named through a symbolic link, which --fix does not "
                 "follow: name the file in the folder the link points to",
                 "这个文件所在的文件夹是通过符号链接指定的，--fix "
                 "不跟随链接：请在链接指向的文件夹中直接指定这个文件");
    case PathProblem::link_of_another_user_to_file:
      return say(l,
                 "a symbolic link on the way to the file that another user may have made, which "
                 "--fix does not follow: name the file in the folder it points to",
                 "这是通往文件路上的符号链接，可能由另一个用户建立，--fix "
                 "不跟随它：请在它指向的文件夹中直接指定那个文件");
    case PathProblem::no_question_files:
      return say(l, "no question files (*.txt) in this folder: the quiz has no question to show",
                 "这个文件夹里没有题目文件（*.txt）：测验没有题目可出");
  }
  return {};
}

// Builds one line: the counts of files and how they fared, then a clause for unopened paths only
// when there are any, then a fix clause whose wording depends on the FixMode. check_only adds no
// fix clause. Example: 3 checked, 2 fine, 1 with errors, 1 path not opened, fix mode, 1 fixed, 0
// not fixed gives "3 files checked: 2 fine, 0 with warnings, 1 with errors; 1 could not be opened
// or read; 1 fixed, 0 could not be fixed".
std::string summary_line(const Summary& summary, Language l) {
  auto n = [](int value) { return std::to_string(value); };
  std::string line =
      say(l,
          n(summary.files_checked) + (summary.files_checked == 1 ? " file" : " files") +
              " checked: " + n(summary.files_fine) + " fine, " + n(summary.files_with_warnings) +
              " with warnings, " + n(summary.files_with_errors) + " with errors",
          "检查了 " + n(summary.files_checked) + " 个文件：" + n(summary.files_fine) +
              " 个没有问题，" + n(summary.files_with_warnings) + " 个有警告，" +
              n(summary.files_with_errors) + " 个有错误");
  // Every clause after the first starts with its own separator, "; " or the Chinese "；", so
  // clauses can be appended in any combination.
  if (summary.paths_not_opened > 0) {
    line += say(l, "; " + n(summary.paths_not_opened) + " could not be opened or read",
                "；" + n(summary.paths_not_opened) + " 个路径无法打开或读取");
  }
  if (summary.fix == FixMode::fix) {
    // The fix clause is two say() calls joined, the first ending in a separator, so both halves
    // come out in the same language.
    line += say(l, "; " + n(summary.files_fixed) + " fixed, ",
                "；修复了 " + n(summary.files_fixed) + " 个，") +
            say(l, n(summary.files_not_fixed) + " could not be fixed",
                n(summary.files_not_fixed) + " 个无法修复");
  } else if (summary.fix == FixMode::dry_run) {
    // In a dry run files_fixed counts the files a fix would change. The parenthesis warns that
    // nothing was written and that the findings describe the fixed content.
    line += say(l, "; " + n(summary.files_fixed) + " would be fixed, ",
                "；将修复 " + n(summary.files_fixed) + " 个，") +
            say(l,
                n(summary.files_not_fixed) +
                    " could not be fixed (dry run: nothing written; findings are of the fixed "
                    "files)",
                n(summary.files_not_fixed) +
                    " 个无法修复（试运行：未写入任何文件；所列问题按修复后的内容）");
  }
  return line;
}

// Asks about the same fix that run_check then performs with Backup::keep, which is why the
// question promises a backup of each file. Example: files 1 gives "Fix 1 file now, as --fix does,
// keeping a backup of each?"
std::string fix_question(int files, Language l) {
  const std::string count = std::to_string(files);
  return say(l,
             "Fix " + count + (files == 1 ? " file" : " files") +
                 " now, as --fix does, keeping a backup of each?",
             "现在像 --fix 那样修复这 " + count + " 个文件吗？每个文件都会留一份备份。");
}

// The English and Chinese texts give the same options, exit statuses and examples, so a change to
// one belongs in the other too.
std::string help_text(Language l) {
  return say(l,
             "Usage: quiz-check [--fix [--dry-run] [--no-backup]] [FOLDER|FILE]...\n"
             "Check question files for the quiz: reads each file exactly as the quiz does and\n"
             "reports what the quiz will misread (errors) or what looks unintended (warnings).\n"
             "\n"
             "A FOLDER is checked as the quiz lists it: its files named *.txt (any letter case),\n"
             "not its subfolders. A FILE is checked on its own. With no argument, quiz-check\n"
             "checks the folder 文本 beside its own executable, which is where the quiz looks.\n"
             "Without --fix, quiz-check never changes a file.\n"
             "\n"
             "Messages are in Chinese when LC_ALL, LC_MESSAGES or LANG starts with \"zh\".\n"
             "Colours are used on a terminal, unless NO_COLOR is set.\n"
             "\n"
             "Options:\n"
             "      --fix        repair what is mechanical, then check: convert GBK/GB18030 and\n"
             "                   UTF-16 with a byte-order mark to UTF-8, remove a UTF-8\n"
             "                   byte-order mark, make every line end CR LF. The text of a line\n"
             "                   is never changed. An encoding is guessed only when exactly one\n"
             "                   fits; otherwise the file is left and the reason given. The old\n"
             "                   file is kept as NAME.txt.bak (or NAME.txt.bak.1, ... when that\n"
             "                   is taken); a file that cannot be written is left as it was, and\n"
             "                   counts as an error. A symbolic link is not followed. A fix\n"
             "                   cut short by a crash is finished or undone by the next --fix.\n"
             "      --dry-run    with --fix: show what would change, and write nothing\n"
             "      --no-backup  with --fix: keep no .bak file\n"
             "  -h, --help       show this help and exit\n"
             "      --version    show the version and exit\n"
             "\n"
             "Exit status:\n"
             "  0  no file has an error\n"
             "  1  some file has an error (or could not be fixed), or a folder holds no question\n"
             "     file\n"
             "  2  a folder or file cannot be opened or read, or the arguments are wrong\n"
             "\n"
             "Examples:\n"
             "  quiz-check                        check the folder 文本 beside the quiz\n"
             "  quiz-check 文本/某题.txt          check one file\n"
             "  quiz-check ~/题库 新题目/         check the question files of two folders\n"
             "  quiz-check --fix --dry-run 文本   show what --fix would change in 文本\n",
             "用法：quiz-check [--fix [--dry-run] [--no-backup]] [文件夹|文件]...\n"
             "检查测验的题目文件：按测验读取文件的方式逐个读取，报告测验会读错的地方（错误）\n"
             "和看起来不是作者本意的地方（警告）。\n"
             "\n"
             "文件夹按测验的方式列出：其中名字为 *.txt（不分大小写）的文件，不含子文件夹。\n"
             "文件则单独检查。不带参数时，检查程序所在文件夹旁边的“文本”文件夹，也就是测验\n"
             "读取题目的地方。不加 --fix 时，quiz-check 从不修改任何文件。\n"
             "\n"
             "LC_ALL、LC_MESSAGES 或 LANG 以 \"zh\" 开头时用中文显示信息。\n"
             "输出到终端时使用颜色，设置了 NO_COLOR 时不用。\n"
             "\n"
             "选项：\n"
             "      --fix        先修复机械性的问题再检查：把 GBK/GB18030 和带字节顺序标记的\n"
             "                   UTF-16 转换为 UTF-8，去掉 UTF-8 字节顺序标记，把行尾都改成\n"
             "                   CR LF。从不改动一行的文字。只有恰好一种编码说得通时才转换，\n"
             "                   否则不动文件并说明原因。原文件保存为 文件名.txt.bak（已有时为\n"
             "                   文件名.txt.bak.1 等）；写不进去的文件保持原样，并算作错误。\n"
             "                   不跟随符号链接。因崩溃而中断的修复，由下一次 --fix 完成或撤销。\n"
             "      --dry-run    与 --fix 一起用：只显示将会修改什么，不写任何文件\n"
             "      --no-backup  与 --fix 一起用：不保留 .bak 文件\n"
             "  -h, --help       显示本帮助并退出\n"
             "      --version    显示版本并退出\n"
             "\n"
             "退出状态：\n"
             "  0  没有文件有错误\n"
             "  1  有文件有错误（或无法修复），或文件夹里没有题目文件\n"
             "  2  文件夹或文件无法打开或读取，或参数有误\n"
             "\n"
             "示例：\n"
             "  quiz-check                      检查测验旁边的“文本”文件夹\n"
             "  quiz-check 文本/某题.txt        检查一个文件\n"
             "  quiz-check ~/题库 新题目/       检查两个文件夹里的题目文件\n"
             "  quiz-check --fix --dry-run 文本 显示 --fix 会对“文本”做哪些修改\n");
}

// The same in both languages. It ends in a newline because run_check writes it straight to the
// output.
std::string version_text() { return std::string("quiz-check ") + kVersion + "\n"; }

// --dry-run and --no-backup are known options, so as a bad argument they are taken to have come
// without --fix and get that message instead of "unknown option". Both messages end in a newline
// because run_check writes them straight to the error stream.
std::string usage_error_text(const std::string& bad_argument, Language l) {
  if (bad_argument == "--dry-run" || bad_argument == "--no-backup") {
    return say(l, "quiz-check: '" + bad_argument + "' goes only with --fix\n",
               "quiz-check：“" + bad_argument + "”只能和 --fix 一起用\n");
  }
  return say(
      l,
      "quiz-check: unknown option '" + bad_argument + "'\n" +
          "Try 'quiz-check --help' for more information.\n",
      "quiz-check：无法识别的选项“" + bad_argument + "”\n" + "请用“quiz-check --help”查看用法。\n");
}

std::string fixed_label(FixMode mode, Language l) {
  // Only dry_run gives "would fix:"; every other mode, check_only included, gives "fixed:".
  return mode == FixMode::dry_run ? say(l, "would fix:", "将修复：") : say(l, "fixed:", "已修复：");
}

namespace {

// After a failed write: what the file holds now, and every other file the write left.
std::string what_was_left_text(const question_files::WriteResult& write, const std::string& path,
                               Language l) {
  using question_files::WriteFailure;
  // Computed up front, although only some branches use it.
  const std::string left = escaped(question_files::beside(path, write.left));
  std::string text;
  // changed and lease mean nothing was written. The copy of the file as read is named only when
  // write.left is not empty.
  if (write.failure == WriteFailure::changed || write.failure == WriteFailure::lease) {
    text = say(l, "; nothing was written", "；没有写入任何内容");
    if (!write.left.empty()) {
      text += say(l, "; the file as it was read is kept as ", "；读取时的原文件保存为 ") + left;
    }
  } else if (write.failure == WriteFailure::remove_old) {
    text = say(l, "; the fixed file is in place; the old file is left as ",
               "；修复后的文件已就位；原文件留在 ") +
           left;
  } else if (write.failure == WriteFailure::changed_kept_both) {
    text = say(l,
               "; the fixed file is in place; the old file, with whatever was written to it, "
               "is kept as ",
               "；修复后的文件已就位；原文件（连同写入的内容）保存为 ") +
           left;
  } else if (write.name_holds_original()) {
    text = say(l, "; the file is as it was", "；文件保持原样");
  } else if (write.file_unchanged()) {
    text = say(l, "; the file is not under its name now: the file as it was read is kept as ",
               "；文件现在不在原来的名字下：读取时的原文件保存为 ") +
           left +
           say(l, ", which the next quiz-check --fix puts back",
               "，下次运行 quiz-check --fix 时会放回原处");
  } else {
    text = say(l, "; the fixed file is in place, but may not outlast a crash",
               "；修复后的文件已就位，但系统崩溃后可能丢失");
  }
  // The backup is named after any branch, whenever one exists. Every piece starts with a separator
  // because the text is appended to write_failure_text by fix_outcome_text.
  if (!write.backup.empty()) {
    text += say(l, "; the backup is left as ", "；备份留在 ") +
            escaped(question_files::beside(path, write.backup));
  }
  return text;
}

}  // namespace

std::string interrupted_write_text(const question_files::InterruptedWrite& done,
                                   const std::string& path, Language l) {
  using question_files::Interrupted;
  // Only kept_apart and not_put_right use it, and only when done.aside is not empty.
  const std::string aside = escaped(question_files::beside(path, done.aside));
  switch (done.outcome) {
    case Interrupted::finished:
      return say(l, "a fix that was cut short is finished: the fixed file is in place",
                 "完成了一次中断的修复：修复后的文件已就位");
    case Interrupted::put_back:
      return say(l, "a fix that was cut short is undone: the file is back as it was",
                 "撤销了一次中断的修复：文件已恢复原样");
    case Interrupted::undone:
      return say(l, "a fix that was cut short is undone: the file is as it was",
                 "撤销了一次中断的修复：文件保持原样");
    case Interrupted::kept_apart:
      return say(l, "a fix that was cut short is given up: another file has taken the name",
                 "放弃了一次中断的修复：另一个文件已占用这个名字") +
             (done.aside.empty()
                  ? std::string()
                  : say(l, "; the file as it was read is kept as ", "；读取时的原文件保存为 ") +
                        aside);
    case Interrupted::not_put_right:
      return say(l, "a fix that was cut short cannot be put right", "无法处理一次中断的修复") +
             (done.error != 0 ? std::string(": ") + std::strerror(done.error) : "") +
             (done.aside.empty()
                  ? std::string()
                  : say(l, "; the file as it was read is kept as ", "；读取时的原文件保存为 ") +
                        aside);
  }
  // Reached only for a value outside the Interrupted enumeration.
  return {};
}

// Tries the reasons for no fix in order: a symbolic link, then an encoding refusal, then a failed
// write. Only when none applies does it list the changes and the backup.
std::string fix_outcome_text(const FixOutcome& outcome, const std::string& path, Language l) {
  const Repair& repair = outcome.repair;
  if (outcome.link_target) {
    return say(l, "cannot fix: a symbolic link to ", "无法修复：这是指向 ") +
           escaped(*outcome.link_target) +
           say(l, ", which --fix does not follow; to fix that file, name it",
               " 的符号链接，--fix 不跟随链接；要修复那个文件，请直接指定它");
  }
  if (repair.refused()) {
    return say(l, "cannot fix: ", "无法修复：") + refusal_reason(repair.decoded.refusal, l);
  }
  if (!outcome.write.ok()) {
    return say(l, "cannot fix: ", "无法修复：") + write_failure_text(outcome.write, path, l) +
           what_was_left_text(outcome.write, path, l);
  }
  std::vector<std::string> changes;
  // A conversion is listed whenever the source was not UTF-8.
  if (repair.decoded.from != SourceEncoding::utf8) {
    changes.push_back(say(l, "converted from ", "从 ") + encoding_name(repair.decoded.from) +
                      say(l, " to UTF-8", " 转换为 UTF-8"));
  }
  // A byte-order mark is listed as removed only for UTF-8 sources; for a converted file the
  // conversion line stands alone.
  if (repair.decoded.had_byte_order_mark && repair.decoded.from == SourceEncoding::utf8) {
    changes.push_back(say(l, "removed the byte-order mark", "去掉了字节顺序标记"));
  }
  if (repair.line_ends_changed) {
    changes.push_back(say(l, "made every line end CR LF", "把行尾都改成了 CR LF"));
  }
  // Changes are joined with the separator of the language, none before the first. Example: a
  // conversion and new line ends give "converted from <encoding> to UTF-8; made every line end CR
  // LF".
  std::string text;
  for (const std::string& change : changes)
    text += (text.empty() ? "" : say(l, "; ", "；")) + change;
  if (!outcome.backup_name.empty()) {
    text += say(l, "; the old file is kept as ", "；原文件保存为 ") +
            escaped(question_files::beside(path, outcome.backup_name));
  }
  return text;
}

}  // namespace quiz::check
