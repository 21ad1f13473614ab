/*
 * Tests the console side of quiz-check: when colour is chosen from the terminal and the
 * environment, and how ConsoleReporter writes a finding as path:line: followed by the severity,
 * with escape codes only when colour is on. It also checks that field text and file names are
 * escaped on output. The printed report must be valid UTF-8, with no escape bytes and no line
 * breaks but the reporter's own.
 */
#include "quiz_check/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/utf8.h"

namespace quiz::check {
namespace {

TEST(ColourChoice, ColoursOnlyATerminalThatWantsIt) {
  struct Row {
    const char* name;
    bool terminal;
    const char* no_color;
    const char* term;
    Colour expected;
  };
  // A NO_COLOR with any non-empty value, or TERM=dumb, turns colour off. An empty NO_COLOR is
  // treated as unset, and output that is not a terminal is never coloured.
  const Row rows[] = {
      {"terminal", true, nullptr, "xterm-256color", Colour::on},
      {"pipe or file", false, nullptr, "xterm-256color", Colour::off},
      {"NO_COLOR", true, "1", "xterm-256color", Colour::off},
      {"empty NO_COLOR counts as unset", true, "", "xterm", Colour::on},
      {"dumb terminal", true, nullptr, "dumb", Colour::off},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(colour_choice(row.terminal, row.no_color, row.term), row.expected);
  }
}

TEST(ConsoleReporter, WritesPathLineAndSeverityAndPaintsOnlyWhenAsked) {
  FileCheck check;
  check.findings.push_back({FindingKind::lone_cr, 3});
  for (Colour colour : {Colour::off, Colour::on}) {
    std::ostringstream out;
    ConsoleReporter(out, Language::english, colour).file_checked("文本/题.txt", check);
    // With colour on, the path starts at byte 4, after four bytes of colour escape; with colour
    // off, it starts at byte 0.
    EXPECT_EQ(out.str().find("文本/题.txt:3:"), colour == Colour::on ? 4u : 0u);
    // A lone CR is reported as a warning.
    EXPECT_NE(out.str().find("warning:"), std::string::npos);
    EXPECT_EQ(out.str().find('\x1b') != std::string::npos, colour == Colour::on);
  }
}

TEST(ConsoleReporter, ShowsStrayLineBreaksInQuotedFieldsAsEscapes) {
  FileCheck check;
  // Fields 2 and 6 hold a stray CR and LF. The answer field is quoted with its LF shown as \n, and
  // no raw CR may reach the output.
  check.fields = {"q", "a\rb", "x", "y", "z", "a\nb"};
  check.findings.push_back({FindingKind::answer_matches_none, 6});
  std::ostringstream out;
  ConsoleReporter(out, Language::english, Colour::off).file_checked("t.txt", check);
  EXPECT_NE(out.str().find("\"a\\nb\""), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

// A file name is whatever bytes the file system allows: printed raw, it could clear the terminal,
// forge a whole finding on a line of its own or break the UTF-8 of the output.
TEST(ConsoleReporter, PrintsAnyFileNameSafely) {
  struct Row {
    const char* name;
    const char* path;
    const char* shown;
  };
  // Each path is printed twice, once in a finding and once in a path problem, and must come out
  // escaped as shown: ESC as \x1B, a stray newline as \n and each byte that is not UTF-8 as \x
  // followed by its hex value.
  const Row rows[] = {
      {"terminal escape", "\x1b[2J.txt", "\\x1B[2J.txt:"},
      {"newline forging a finding", "a.txt: error: forged\nb.txt", "a.txt: error: forged\\nb.txt:"},
      {"bytes that are not UTF-8", "\xce\xca\xcc\xe2.txt", "\\xCE\\xCA\\xCC\\xE2.txt:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FileCheck check;
    check.findings.push_back({FindingKind::lone_cr, 3});
    std::ostringstream out;
    ConsoleReporter reporter(out, Language::english, Colour::off);
    reporter.file_checked(row.path, check);
    reporter.path_problem(row.path, PathProblem::missing);
    const std::string printed = out.str();
    // Exactly two newlines, one for each report; none may come from the name.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    EXPECT_EQ(first_invalid_utf8(printed), std::nullopt);
    EXPECT_EQ(printed.find(std::string(row.shown) + "3: "), 0u) << printed;
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in
    // `"literal" + std::string(...)`, GCC bug 105651.
    std::string error_line = "\n";
    error_line += row.shown;
    error_line += " error:";
    // The path problem must start its own line, with the same escaped path and the error severity.
    EXPECT_NE(printed.find(error_line), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace quiz::check
