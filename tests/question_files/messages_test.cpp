#include "quiz_check/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "recording_reporter.h"
#include "support/text_literal.h"

namespace quiz::check {
namespace {

// The advice for a file in another encoding is a command; running it must leave a question file
// that the checker passes, also when the path needs quoting or is relative and starts with '-'.
TEST(Describe, GivesAConversionCommandThatWorks) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / "quiz_check_convert";
  fs::remove_all(folder);
  fs::create_directories(folder);
  struct Row {
    const char* fixture;
    const char* copy;
    bool relative;  // named relative to the folder the command runs in
  };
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
    const Message message =
        describe(before.findings[0], before, row.relative ? row.copy : path, Language::english);
    ASSERT_FALSE(message.command.empty());
    const std::string run = "cd " + shell_quoted(folder.string()) + " && " + message.command;
    ASSERT_EQ(std::system(run.c_str()), 0) << message.command;
    const FileCheck after = check_question_file(kFiles, path);
    EXPECT_TRUE(after.findings.empty()) << message.command;
    EXPECT_EQ(after.fields[5], "北京"_gb);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
        << "the converted copy replaces the file";
    fs::remove(path);
  }
  fs::remove_all(folder);
}

// A command must name the file exactly; a name that is printed escaped cannot be, so the advice
// names the tool instead of giving a command that would touch another file.
TEST(Describe, GivesNoCommandForANameThatCannotBePrinted) {
  const FileCheck check = check_question_file(kFiles, fixture("gbk编码.txt"));
  ASSERT_EQ(check.findings.size(), 1u);
  for (const char* path : {"a\nb.txt", "\x1b[2J.txt", "\xce\xca.txt"}) {
    SCOPED_TRACE(escaped(path));
    const Message message = describe(check.findings[0], check, path, Language::english);
    EXPECT_EQ(message.command, "");
    EXPECT_NE(message.advice.find("iconv -f GB18030 -t UTF-8"), std::string::npos);
  }
}

TEST(Escaped, KeepsPrintableUtf8AndEscapesTheRest) {
  struct Row {
    const char* name;
    std::string_view bytes;
    const char* shown;
  };
  const Row rows[] = {
      {"printable UTF-8", "文本/a b.txt", "文本/a b.txt"},
      {"line breaks and tab", "a\r\n\tb", "a\\r\\n\\tb"},
      {"terminal escape", "\x1b[2J", "\\x1B[2J"},
      {"DEL and a C1 control", "\x7f\xc2\x9b", "\\x7F\\xC2\\x9B"},
      {"bytes that are not UTF-8", "\xce\xca.txt", "\\xCE\\xCA.txt"},
      {"a character cut off", "a\xe6\x96", "a\\xE6\\x96"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(escaped(row.bytes), row.shown);
  }
}

TEST(ShellQuoted, KeepsEveryByteLiteral) {
  EXPECT_EQ(shell_quoted("文本/a b.txt"), "'文本/a b.txt'");
  EXPECT_EQ(shell_quoted("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quoted("$(x)`y`"), "'$(x)`y`'");
}

}  // namespace
}  // namespace quiz::check
