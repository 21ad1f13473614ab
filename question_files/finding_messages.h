#pragma once
// What each finding of the checker means for the quiz, in the user's language, with advice and
// a command where there is one. Texts of the quiz (GB18030) are converted when they are quoted.

#include <string>

#include "question_files/check_file.h"
#include "question_files/messages.h"

namespace quiz::question_files {

struct Message {
  std::string text;
  std::string advice{};   // what to do about it, when there is something to say
  std::string command{};  // a shell command that does it, when there is one
};

// The message for `finding` in `check` of the file at `path`, which a conversion command names.
Message finding_message(const Finding& finding, const FileCheck& check, const std::string& path,
                        Language language);

}  // namespace quiz::question_files
