/*
 * Tests how findings are put into words for authors. It covers which language the locale or the UI
 * language id picks, and the English and Chinese sentence for each finding kind with its values
 * filled in. It also covers the conversion command offered for a file in another encoding. The
 * command test copies fixtures into a temporary folder, runs the command through the shell from
 * that folder, and checks the file again. So it depends on escaping, shell quoting and the file
 * check working together. The last two tests pin down escaped and shell_quoted, which the messages
 * use to show and quote file names.
 */
#include "question_files/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "question_files/escaping.h"
#include "question_files/finding_messages.h"
#include "support/text_literal.h"

namespace quiz::question_files {
namespace {

// One constant instance of the file services that check_question_file reads fixtures through,
// shared by every test here.
const PosixFileServices kFiles;

// Joins a fixture name onto the folder the build passes as QUIZ_CHECK_FIXTURES; nothing checks
// that the file exists, so a missing fixture shows up only when it is read or copied.
std::string fixture(const std::string& name) {
  return std::string(QUIZ_CHECK_FIXTURES) + "/" + name;
}

// Each row gives LC_ALL, LC_MESSAGES and LANG, with nullptr meaning unset, and the first set one
// wins. So en_GB in LC_MESSAGES gives English although LANG is Chinese. An empty LC_ALL counts as
// unset, so LC_MESSAGES then decides. Any locale that is not Chinese, C included, gives English.
TEST(LanguageFromLocale, FollowsTheFirstLocaleVariableThatIsSet) {
  struct Row {
    const char* name;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  };
  const Row rows[] = {
      {"nothing set", nullptr, nullptr, nullptr, Language::english},
      {"LANG Chinese", nullptr, nullptr, "zh_CN.UTF-8", Language::chinese},
      {"LANG Taiwanese Chinese", nullptr, nullptr, "zh_TW.UTF-8", Language::chinese},
      {"LANG C", nullptr, nullptr, "C.UTF-8", Language::english},
      {"LC_MESSAGES before LANG", nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", Language::english},
      {"LC_ALL before both", "zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::chinese},
      {"empty LC_ALL is unset", "", "zh_CN.UTF-8", "C", Language::chinese},
  };
  for (const Row& row : rows) {
    // Names the row in a failure, since every row shares the one EXPECT below.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(language_from_locale(row.lc_all, row.lc_messages, row.lang), row.expected);
  }
}

// Ids that differ only in region or script must all give Chinese, and any other primary language,
// Japanese included, gives English.
TEST(LanguageFromUiLanguage, ChineseOfEveryRegionAndScriptGivesChinese) {
  struct Row {
    const char* name;
    unsigned language_id;
    Language expected;
  };
  const Row rows[] = {
      {"Chinese (PRC)", 0x0804, Language::chinese},
      {"Chinese (Taiwan)", 0x0404, Language::chinese},
      {"Chinese (Hong Kong)", 0x0C04, Language::chinese},
      {"Chinese (Simplified), neutral", 0x0004, Language::chinese},
      {"English (United States)", 0x0409, Language::english},
      {"Japanese", 0x0411, Language::english},
      // 0x0804 with another primary language in its low bits: only those bits decide.
      {"Catalan, sublanguage 2", 0x0803, Language::english},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(language_from_ui_language(row.language_id), row.expected);
  }
}

// Every finding has its sentence in both languages, with each {name} filled in.
TEST(FindingMessage, SaysEveryFindingInBothLanguages) {
  FileCheck check;
  // Field 0 is the question, 1 to 4 the options and 5 the answer; all six have values so that any
  // placeholder a kind quotes finds one.
  check.fields = {"q", "a", "b", "c", "d", "e"};
  // Walks every kind from 0 up to kLastFindingKind, so the test assumes the kinds are numbered
  // without gaps. A kind in that range without a sentence in either language fails here.
  for (int kind = 0; kind <= static_cast<int>(kLastFindingKind); ++kind) {
    Finding finding{static_cast<FindingKind>(kind), 1};
    // A line count, an option and a near-miss flag give the placeholders of every kind a value to
    // fill in.
    finding.line_count = 3;
    finding.options.add(2);
    finding.near_miss.letter_case = true;
    for (Language language : {Language::english, Language::chinese}) {
      SCOPED_TRACE(testing::Message()
                   << "kind " << kind << ", language " << static_cast<int>(language));
      const std::string text = finding_message(finding, check, "q.txt", language).text;
      EXPECT_FALSE(text.empty());
      // A '{' left in the text is a placeholder that was not filled; the text is printed so the
      // failure shows which one.
      EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
  }
}

TEST(FindingMessage, FillsInTheValuesOfTheFinding) {
  FileCheck check;
  // The answer, field 5, is option 2 with a space after it, which matches the surrounding_spaces
  // flag set on the near miss below.
  check.fields = {"q", "a", "北京"_gb, "c", "d", "北京 "_gb};
  Finding near_miss{FindingKind::near_miss, 6};
  near_miss.options.add(2);
  near_miss.near_miss.surrounding_spaces = true;
  // Four lines fill the question and options 1 to 3, so the expected text names option 4 and the
  // answer as the fields left empty.
  Finding too_few{FindingKind::too_few_lines, 0, {}, {}, 4};
  Finding unreadable{FindingKind::unreadable};
  unreadable.read_result = ReadResult::read_failed;
  struct Row {
    const char* name;
    Finding finding;
    Language language;
    std::string text;
  };
  // Each row compares the whole text, so the wording, quotes and punctuation of both languages are
  // fixed here. A too_few_lines finding with no line count gets a sentence of its own rather than
  // "only 0 lines".
  const Row rows[] = {
      {"near miss", near_miss, Language::english,
       "the answer differs from option 2 \"北京\" only in surrounding spaces: was option 2 meant?"},
      {"near miss in Chinese", near_miss, Language::chinese,
       "答案与选项 2“北京”只差在前后的空白：是不是想写选项 2？"},
      {"too few lines", too_few, Language::english,
       "only 4 lines: the quiz leaves option 4 and the answer empty"},
      {"too few lines in Chinese", too_few, Language::chinese,
       "只有 4 行：测验里选项 4 和 答案会是空的"},
      {"no line at all",
       {FindingKind::too_few_lines},
       Language::english,
       "the file holds no line: the quiz shows an empty question"},
      {"a read that failed", unreadable, Language::chinese,
       "无法读取这个文件（读取时出错）：测验会显示一道空题"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(finding_message(row.finding, check, "q.txt", row.language).text, row.text);
  }
}

// The advice for a file in another encoding is a command; running it must leave a question file
// that the checker passes, also when the path needs quoting or is relative and starts with '-'.
TEST(Describe, GivesAConversionCommandThatWorks) {
  namespace fs = std::filesystem;
  // Each run starts from an empty folder: remove_all clears what an earlier failed run left,
  // because the entry count below expects only the file under test.
  const fs::path folder = fs::path(testing::TempDir()) / "quiz_check_convert";
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Row {
    const char* fixture;
    const char* copy;
    bool relative;  // named relative to the folder the command runs in
  };
  // The names hold a quote, a $( ) that a shell would expand, and leading dashes that a command
  // could read as options.
  const Row rows[] = {
      {"gbk编码.txt", "老师's 题目.txt", false},
      {"utf16.txt", "utf16 $(echo x).txt", false},
      {"gbk编码.txt", "-n.txt", true},
      {"utf16.txt", "--help.txt", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.copy);
    const std::string path = (folder / row.copy).string();
    fs::copy_file(fixture(row.fixture), path);
    const FileCheck before = check_question_file(kFiles, path);
    ASSERT_EQ(before.findings.size(), 1u);
    // Relative rows pass the bare name, and the command runs from the folder, so the name itself
    // must be kept from being read as an option.
    const Message message = finding_message(before.findings[0], before,
                                            row.relative ? row.copy : path, Language::english);
    ASSERT_FALSE(message.command.empty());
    // The test quotes its own part of the command with shell_quoted too, so the folder path cannot
    // break the line.
    const std::string run = "cd " + shell_quoted(folder.string()) + " && " + message.command;
    ASSERT_EQ(std::system(run.c_str()), 0) << message.command;
    const FileCheck after = check_question_file(kFiles, path);
    EXPECT_TRUE(after.findings.empty()) << message.command;
    // The answer reads as expected only if the bytes were really converted, not merely if the
    // finding went away.
    EXPECT_EQ(after.fields[5], "北京"_gb);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
        << "the converted copy replaces the file";
    // Each row removes its copy so the next row's count of one sees only its own file.
    fs::remove(path);
  }
  fs::remove_all(folder);
}

// A command must name the file exactly; a name that is printed escaped cannot be, so the advice
// names the tool instead of giving a command that would touch another file.
TEST(Describe, GivesNoCommandForANameThatCannotBePrinted) {
  const FileCheck check = check_question_file(kFiles, fixture("gbk编码.txt"));
  ASSERT_EQ(check.findings.size(), 1u);
  // A line break, a terminal escape and bytes that are not UTF-8 are all printed escaped, as the
  // Escaped test shows, so none can appear verbatim in a command.
  for (const char* path : {"a\nb.txt", "\x1b[2J.txt", "\xce\xca.txt"}) {
    SCOPED_TRACE(escaped(path));
    const Message message = finding_message(check.findings[0], check, path, Language::english);
    EXPECT_EQ(message.command, "");
    // The advice still carries the iconv invocation, so the author can run it by hand on the right
    // file.
    EXPECT_NE(message.advice.find("iconv -f GB18030 -t UTF-8"), std::string::npos);
  }
}

TEST(Escaped, KeepsPrintableUtf8AndEscapesTheRest) {
  struct Row {
    const char* name;
    std::string_view bytes;
    const char* shown;
  };
  // Escaped are control characters, DEL and C1 controls, bytes that are not UTF-8, cut-off
  // sequences, and the bidirectional overrides, isolates and marks, each written as \xHH per byte.
  // A zero-width space, though also a format character, is kept.
  const Row rows[] = {
      {"printable UTF-8", "文本/a b.txt", "文本/a b.txt"},
      {"line breaks and tab", "a\r\n\tb", "a\\r\\n\\tb"},
      {"terminal escape", "\x1b[2J", "\\x1B[2J"},
      {"DEL and a C1 control", "\x7f\xc2\x9b", "\\x7F\\xC2\\x9B"},
      {"bytes that are not UTF-8", "\xce\xca.txt", "\\xCE\\xCA.txt"},
      {"a character cut off", "a\xe6\x96", "a\\xE6\\x96"},
      {"right-to-left override", "a\u202Etxt.exe", "a\\xE2\\x80\\xAEtxt.exe"},
      {"isolates and marks", "\u2066\u2069\u200E\u200F\u061C",
       "\\xE2\\x81\\xA6\\xE2\\x81\\xA9\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},
      {"other format characters stay", "a\u200Bb", "a\u200Bb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(escaped(row.bytes), row.shown);
  }
}

TEST(ShellQuoted, KeepsEveryByteLiteral) {
  EXPECT_EQ(shell_quoted("文本/a b.txt"), "'文本/a b.txt'");
  // An embedded quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  EXPECT_EQ(shell_quoted("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quoted("$(x)`y`"), "'$(x)`y`'");
}

}  // namespace
}  // namespace quiz::question_files
