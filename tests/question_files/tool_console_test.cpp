/*
 * Checks the console helpers of the question-file tool. whole_characters_length finds how much of
 * a UTF-8 byte string ends on a whole character, and Utf8StreamBuffer uses it to pass an ostream's
 * bytes to a StreamSink in whole-character pieces. started_from_explorer, wait_before_closing and
 * ask_yes_or_no decide from a ToolConsole whether to keep the window open and read keys from it.
 * RecordingSink and FakeConsole answer from public fields the tests set, so each case can choose
 * what the sink returns and which keys arrive.
 */
#include "question_files/tool_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace quiz::question_files {
namespace {

TEST(WholeCharactersLength, HoldsBackOnlyTheStartOfACharacterCutAtTheEnd) {
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t expected;
  };
  // The expected length is where the last whole character ends. Only a start byte whose
  // continuations are cut off by the end is held back, as "ab\xE9" gives 2. Stray continuations, a
  // byte that starts no character and surplus continuations all count as they stand, so
  // "\xC3\xA9\xA9" gives all 3.
  const Row rows[] = {
      {"nothing", "", 0},
      {"ASCII", "abc", 3},
      {"whole characters of two, three and four bytes", "é题😀", 9},
      {"three-byte character cut after one byte", "ab\xE9", 2},
      {"three-byte character cut after two bytes", "ab\xE9\xA2", 2},
      {"four-byte character cut after three bytes", "a\xF0\x9F\x98", 1},
      {"two-byte character cut after one byte", "\xC3", 0},
      {"continuation bytes without a start are not held", "a\x80\x80", 3},
      {"a byte no character starts with is not held", "a\xFF", 2},
      {"a start followed by too many continuations is not held", "\xC3\xA9\xA9", 3},
  };
  for (const Row& row : rows) {
    // Names the row in any failure, since all rows share one assertion.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(whole_characters_length(row.bytes), row.expected);
  }
}

// Keeps every piece it is handed and answers each write with works, so a test can make the
// stream's writes fail.
class RecordingSink final : public StreamSink {
 public:
  bool write(std::string_view utf8) override {
    pieces.emplace_back(utf8);
    return works;
  }
  std::vector<std::string> pieces;
  bool works{true};
};

// The text is 18001 bytes of three-byte characters after one ASCII byte, more than one buffer's
// worth, so the buffer has to hand over pieces at points that would otherwise split a character.
TEST(Utf8StreamBuffer, HandsOverWholeCharactersWhereverTheBufferFillsUp) {
  RecordingSink sink;
  Utf8StreamBuffer buffer(sink);
  std::ostream out(&buffer);
  std::string text = "x";  // so that the characters of three bytes straddle the buffer's end
  for (int i = 0; i < 3000; ++i) text += "题目";
  out << text << std::flush;
  // With only one piece, no boundary between pieces would be checked below.
  ASSERT_GT(sink.pieces.size(), 1u);
  std::string joined;
  for (const std::string& piece : sink.pieces) {
    // A piece ends on a whole character, and by the next check it does not begin with a
    // continuation byte (top bits 10), so no character is split across two pieces.
    EXPECT_EQ(whole_characters_length(piece), piece.size());
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80);
    joined += piece;
  }
  // Joining the pieces gives back the text, so no byte is lost or doubled at a boundary.
  EXPECT_EQ(joined, text);
}

// A sink that reports failure must set the stream's badbit once the flush reaches it.
TEST(Utf8StreamBuffer, AFailedWriteFailsTheStream) {
  RecordingSink sink;
  sink.works = false;
  Utf8StreamBuffer buffer(sink);
  std::ostream out(&buffer);
  out << "题目" << std::flush;
  EXPECT_TRUE(out.bad());
}

// Only the output stream's console answer can be set; every other standard stream always reports a
// console.
class FakeConsole final : public ToolConsole {
 public:
  bool is_console(StandardStream stream) const override {
    return stream == StandardStream::output ? output_console : true;
  }
  bool input_is_console() const override { return input_console; }
  bool is_own() const override { return own; }
  // Every call is counted, even one on an empty queue that yields no key, so the tests can tell
  // how often the code under test asked.
  std::optional<char32_t> read_key() override {
    ++keys_read;
    if (keys.empty()) return std::nullopt;
    const char32_t key = keys.front();
    keys.pop_front();
    return key;
  }

  bool own{true};
  bool output_console{true};
  bool input_console{true};
  std::deque<char32_t> keys;
  int keys_read{};
};

TEST(StartedFromExplorer, OnlyAConsoleOfItsOwnThatIsBothInputAndOutput) {
  struct Row {
    const char* name;
    bool own;
    bool output_console;
    bool input_console;
    bool expected;
  };
  // Only the first row, with all three true, expects true; turning off any one of the three gives
  // false.
  const Row rows[] = {
      {"double click or drop", true, true, true, true},
      {"started from cmd.exe or PowerShell", false, true, true, false},
      {"output redirected to a file", true, false, true, false},
      {"input from a file or pipe", true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeConsole console;
    console.own = row.own;
    console.output_console = row.output_console;
    console.input_console = row.input_console;
    EXPECT_EQ(started_from_explorer(console), row.expected);
  }
}

// Two keys are queued but one read is expected, so the function stops after the first key and
// leaves the second unread.
TEST(WaitBeforeClosing, SaysSoInTheLanguageAndWaitsForOneKey) {
  FakeConsole console;
  console.keys = {U'x', U'y'};
  std::ostringstream out;
  wait_before_closing(console, out, Language::chinese);
  EXPECT_NE(out.str().find("按任意键关闭此窗口"), std::string::npos) << out.str();
  EXPECT_EQ(console.keys_read, 1);
}

TEST(AskYesOrNo, WaitsForYOrNAndTakesNoKeyAsNo) {
  struct Row {
    const char* name;
    std::deque<char32_t> keys;
    bool expected;
    int keys_read;
  };
  // Y or N in either case ends the wait. Other keys, the zero key and a non-ASCII key are read
  // past, which gives 4 reads for the third row. When no key can come, the single failed read is
  // taken as no.
  const Row rows[] = {
      {"Y", {U'Y'}, true, 1},
      {"y", {U'y'}, true, 1},
      {"n after other keys", {U'x', 0, U'中', U'n'}, false, 4},
      {"N", {U'N', U'y'}, false, 1},
      {"no key can come", {}, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeConsole console;
    console.keys = row.keys;
    std::ostringstream out;
    EXPECT_EQ(ask_yes_or_no(console, out, "修复吗？", Language::chinese), row.expected);
    EXPECT_EQ(console.keys_read, row.keys_read);
    // rfind from position 0 returns 0 only when the output begins with the question followed by
    // the full-width "（Y/N）".
    EXPECT_EQ(out.str().rfind("修复吗？（Y/N）", 0), 0u) << out.str();
  }
}

}  // namespace
}  // namespace quiz::question_files
