#pragma once
// From a draft (sources.h) to the bytes of a question file: UTF-8, six lines each ended by CR LF,
// the answer written as the text of the right option. A draft that cannot become a file the
// quiz reads as meant is skipped with the reason, and every file made is checked by quiz-check's
// own code first, so that none is written that quiz-check would not pass clean.

#include <string>
#include <string_view>
#include <variant>

#include "question_files/check_file.h"
#include "question_files/safe_write.h"
#include "quiz_import/sources.h"
#include "support/text.h"

namespace quiz::import {

enum class SkipReason {
  draft,             // the reader's own problem, in `draft`
  empty_field,       // field `field` is empty: 1 the question, 2 to 5 the options, 6 the answer
  answer_not_found,  // the answer is neither the text of an option nor a letter A to D
  answer_ambiguous,  // the answer is the letter of one option and the text of another
  same_options,      // options `field` and `other_field` (2 to 5) have the same text
  check_finding,     // quiz-check finds `check.findings` in the file that would be written
  already_there,     // a file with the same content is at `path` already
  write_failed,      // writing `path` failed at `write`
  too_long,          // field `field` is longer than the quiz's window shows (kMostTextBytes)
};

// The most bytes of one text, in the GB18030 form the quiz holds it in, that the quiz's window
// shows on a row or a button: it cuts off what lies beyond, so a longer question or option would
// not be seen whole.
constexpr std::size_t kMostTextBytes = 16 * 1024;

struct Skip {
  int line{};
  SkipReason reason{};
  Draft draft{};
  int field{};
  question_files::FileCheck check{};
  std::string path{};
  question_files::WriteResult write{};
  int other_field{};  // same_options: the later of the two
};

struct Question {
  int line{};
  std::string question{};  // UTF-8, for the file name
  Bytes file{};
};

std::variant<Question, Skip> make_question(const Draft& draft);

// How a file's name departs from its question's text so that Windows takes it too, beyond the
// characters that every name replaces.
struct NameChanges {
  std::string reserved{};  // the name Windows keeps for a device (CON, com1, ...) that the
                           // question's name begins with, now followed by '_'; empty if none
  bool shortened{};        // cut to keep the file's path within Windows' limit
  bool any() const { return !reserved.empty() || shortened; }
  bool operator==(const NameChanges&) const = default;
};

struct FileName {
  std::string name{};
  NameChanges changes{};
};

// The UTF-16 code units that a file's name may take in `folder` for Windows to reach the file:
// its whole path, the folder's, a separator and the name, must stay below MAX_PATH (260, which
// counts the terminating zero). Measured as given, a relative folder by its text alone.
std::size_t name_room(const std::string& folder);

// A file name made from the question's UTF-8 text: at most 40 characters (160 bytes), control
// characters and those that a file name cannot hold on Linux or on a Windows or FAT disk
// (/ \ : * ? " < > |) replaced by '_', surrounding spaces and leading dots dropped, "题目" when
// nothing is left; then " (n)" when `copy` is 2 or more, and ".txt". Windows refuses more names:
// a name whose part before its first dot, trailing spaces aside, is a device name (CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9, also with the digits ¹ ² ³, in any
// letter case) gets '_' after that part; and a name longer than `room` UTF-16 code units with
// its ending (name_room) is cut to fit, keeping at least one character.
FileName file_name_for(std::string_view question, int copy, std::size_t room);

}  // namespace quiz::import
