/*
 * Tests file_name_for, which makes a question's text and copy number into a file name that fits a
 * given room, and name_room, which gives the room a folder's path leaves below Windows' path
 * limit. Each test is a table traced row by row under SCOPED_TRACE; the second table also checks
 * the NameChanges returned: the device word that got a "_" and whether the name was cut. kWideRoom
 * is wide enough that the 40-character cap, not the room, sets the length wherever it is used.
 */
#include "quiz_import/run/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quiz::import {
namespace {

// Room enough for any name: a short folder's.
constexpr std::size_t kWideRoom = 250;

// Characters a file name cannot hold, controls and DEL among them, each become "_"; leading dots
// and surrounding spaces go; a name with nothing left takes a fixed fallback; copy 2 adds " (2)"
// before ".txt". The cap drops whole characters: 45 x's then 中文 keep 40 x's and no byte of 中.
TEST(FileNameFor, MakesASafeNameFromTheQuestion) {
  struct Row {
    const char* name;
    std::string question;
    int copy;
    std::string file_name;
  };
  const Row rows[] = {
      {"plain", "1+1等于几", 1, "1+1等于几.txt"},
      {"second copy", "1+1等于几", 2, "1+1等于几 (2).txt"},
      {"slash, controls and what Windows refuses", "a/b\\c:d*e?f\"g<h>i|j\tk\x7F", 1,
       "a_b_c_d_e_f_g_h_i_j_k_.txt"},
      {"leading dots and surrounding spaces", " ..hidden? ", 1, "hidden_.txt"},
      {"nothing left", " . ", 1, "题目.txt"},
      {"40 characters at most", std::string(50, 'x'), 1, std::string(40, 'x') + ".txt"},
      {"cut between characters, never inside one", std::string(45, 'x') + "中文", 1,
       std::string(40, 'x') + ".txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(file_name_for(row.question, row.copy, kWideRoom).name, row.file_name);
  }
}

// Names that Windows refuses or reads as a device get a name that works, and say why.
TEST(FileNameFor, GivesNamesThatWindowsTakes) {
  struct Row {
    const char* name;
    std::string question;
    int copy;
    std::size_t room;
    std::string file_name;
    // The device word as the question wrote it, or empty, and whether the name was cut to the
    // room; {{}, true} is a cut with no device word.
    NameChanges changes;
  };
  // Room counts UTF-16 units, ".txt" and any " (n)" included: at room 20, 16 letters and ".txt"
  // fill it, so a 17th goes; " (12)" takes 5 more and leaves 11 letters. A character beyond U+FFFF
  // takes 2 units, so at room 6 the 2 units left hold 中 alone. A cut ending in a space drops it,
  // and one leaving a device word marks it: "COM1 port" at 9 gives "COM1 ", then "COM1", then
  // "COM1_". Where the mark does not fit one more character goes ("CONSTANT" at 7 gives "CO");
  // room 0 still keeps one.
  const Row rows[] = {
      {"CON", "CON", 1, kWideRoom, "CON_.txt", {"CON"}},
      {"con in lower case", "con", 1, kWideRoom, "con_.txt", {"con"}},
      {"Con with an extension", "Con.txt", 1, kWideRoom, "Con_.txt.txt", {"Con"}},
      {"NUL with two extensions", "nul.tar.gz", 1, kWideRoom, "nul_.tar.gz.txt", {"nul"}},
      {"PRN", "PRN", 1, kWideRoom, "PRN_.txt", {"PRN"}},
      {"aUx with an extension", "aUx.c", 1, kWideRoom, "aUx_.c.txt", {"aUx"}},
      {"COM1", "COM1", 1, kWideRoom, "COM1_.txt", {"COM1"}},
      {"com9 with an extension", "com9.log", 1, kWideRoom, "com9_.log.txt", {"com9"}},
      {"lpt1", "lpt1", 1, kWideRoom, "lpt1_.txt", {"lpt1"}},
      {"LPT9", "LPT9", 1, kWideRoom, "LPT9_.txt", {"LPT9"}},
      {"COM with a superscript 1", "COM¹", 1, kWideRoom, "COM¹_.txt", {"COM¹"}},
      {"lpt with a superscript 3 and an extension",
       "lpt³.doc",
       1,
       kWideRoom,
       "lpt³_.doc.txt",
       {"lpt³"}},
      {"CONIN$", "CONIN$", 1, kWideRoom, "CONIN$_.txt", {"CONIN$"}},
      {"conout$ with an extension", "conout$.x", 1, kWideRoom, "conout$_.x.txt", {"conout$"}},
      {"a space before the extension", "CON .txt", 1, kWideRoom, "CON_ .txt.txt", {"CON"}},
      {"a trailing dot", "AUX.", 1, kWideRoom, "AUX_..txt", {"AUX"}},
      {"second copy", "CON", 2, kWideRoom, "CON_ (2).txt", {"CON"}},
      {"a replaced character makes it no device", "CON?", 1, kWideRoom, "CON_.txt", {}},
      {"COM10 is no device", "COM10", 1, kWideRoom, "COM10.txt", {}},
      {"COM0 is no device", "COM0", 1, kWideRoom, "COM0.txt", {}},
      {"CONSOLE is no device", "CONSOLE", 1, kWideRoom, "CONSOLE.txt", {}},
      {"a device name after the first dot", "x.CON", 1, kWideRoom, "x.CON.txt", {}},
      {"full-width letters", "ＣＯＮ", 1, kWideRoom, "ＣＯＮ.txt", {}},
      {"a question ending in a dot", "Which is right.", 1, kWideRoom, "Which is right..txt", {}},
      {"a question ending in spaces", "Which is right   ", 1, kWideRoom, "Which is right.txt", {}},
      {"just fits", "abcdefghijklmnop", 1, 20, "abcdefghijklmnop.txt", {}},
      {"cut to the room", "abcdefghijklmnopq", 1, 20, "abcdefghijklmnop.txt", {{}, true}},
      {"cut to the room with the copy number",
       "abcdefghijklmnopq",
       12,
       20,
       "abcdefghijk (12).txt",
       {{}, true}},
      {"a character beyond U+FFFF takes two units",
       "中\U00020000文字",
       1,
       9,
       "中\U00020000文字.txt",
       {}},
      {"never half of a character beyond U+FFFF", "中\U00020000文字", 1, 6, "中.txt", {{}, true}},
      {"no trailing space left by the cut", "ab cd", 1, 7, "ab.txt", {{}, true}},
      {"a cut that leaves a device name", "COM1 port", 1, 9, "COM1_.txt", {"COM1", true}},
      {"no room for the mark: one character less", "CONSTANT", 1, 7, "CO.txt", {{}, true}},
      {"no room at all: one character still", "abc", 1, 0, "a.txt", {{}, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FileName file = file_name_for(row.question, row.copy, row.room);
    EXPECT_EQ(file.name, row.file_name);
    // reserved stays empty where a replaced character's "_" already makes the name no device, as
    // with "CON?", and for names Windows takes as they are, such as COM10 or a device word after
    // the first dot.
    EXPECT_EQ(file.changes.reserved, row.changes.reserved);
    EXPECT_EQ(file.changes.shortened, row.changes.shortened);
  }
}

// Room is 260 less the folder's UTF-16 units, one for the separator and one for the ending zero:
// "/tmp" gives 260 − 4 − 1 − 1 = 254.
TEST(NameRoom, IsWhatAPathBelowWindowsLimitLeavesForTheName) {
  EXPECT_EQ(name_room("/tmp"), 254u);              // 260 less "/tmp", '/' and the ending zero
  EXPECT_EQ(name_room("/tmp/"), 254u);             // a separator already there
  // "/", 题, 目 and "/" take one unit each and U+20000 two, 6 in all, so 260 − 6 − 1 − 1 = 252.
  EXPECT_EQ(name_room("/题目/\U00020000"), 252u);  // UTF-16 code units, not bytes
  // 258 + 1 + 1 reaches 260 exactly and leaves 0; at 300 the room stays 0 rather than wrapping
  // below zero.
  EXPECT_EQ(name_room(std::string(258, 'x')), 0u);
  EXPECT_EQ(name_room(std::string(300, 'x')), 0u);
}

}  // namespace
}  // namespace quiz::import
