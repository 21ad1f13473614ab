#pragma once
// Checking one question file. The file is read through the quiz's file services and turned into
// text by the quiz's own conversion (question_text_from_bytes), and its fields are the quiz's own
// pick_line of that text, so what the checker reports is what the quiz will show. The checker adds
// only the reasons: why a file gives no text, where lines sit in the file, and how the fields
// relate.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/findings.h"
#include "support/text.h"

namespace quiz::question_files {

// The six fields in the quiz's order: question, options 1 to 4, answer.
using QuestionFields = std::array<Text, 6>;

struct FileCheck {
  std::vector<Finding> findings{};  // whole-file findings first, then in the order of the lines
  // The fields as the quiz will show them, GB18030 texts like all of the quiz's.
  QuestionFields fields{};
};

// What reading a file gave: all its bytes when `result` is complete, and why there are none
// otherwise.
struct FileRead {
  ReadResult result{ReadResult::complete};
  Bytes bytes{};
};

// Reads the file at `path` through `files`, as the quiz reads it, keeping its bytes.
FileRead read_question_bytes(const FileServices& files, const std::string& path);

// Checks the content of a question file.
FileCheck check_question_bytes(std::string_view bytes);

// Checks what a read gave: a read that failed makes the file unreadable.
FileCheck check_read(const FileRead& read);

// Reads the file at `path` as the quiz does and checks it.
FileCheck check_question_file(const FileServices& files, const std::string& path);

// True when one of the findings has the severity `wanted`.
bool has_severity(const FileCheck& check, Severity wanted);

}  // namespace quiz::question_files
