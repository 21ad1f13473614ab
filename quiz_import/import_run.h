#pragma once
// One run of quiz-import: the command line, and the import itself from the input's bytes to the
// files in the folder, as data for the printing layer (import_console.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "question_files/repair.h"
#include "question_files/safe_write.h"
#include "quiz_import/questions.h"

namespace quiz::import {

using question_files::DecodeRefusal;
using question_files::FileWriter;
using question_files::Overwrite;
using question_files::SourceEncoding;

enum class Format { csv, tsv, aiken };
enum class Action { import, show_help, show_version, usage_error };
enum class Mode { write, dry_run };

struct Arguments {
  Action action{Action::import};
  std::optional<Format> format{};       // --from; otherwise from the input's name
  std::optional<std::string> folder{};  // --into; otherwise the question folder beside the quiz
  Mode mode{Mode::write};
  Overwrite overwrite{Overwrite::no};
  std::string input{};
  std::string bad_argument{};  // for usage_error
};

Arguments parse_arguments(const std::vector<std::string>& arguments);

// .csv is CSV, .tsv and .tab are TSV, .txt is Aiken (any letter case); nothing for another name.
std::optional<Format> format_of_name(std::string_view path);

struct Written {
  int line{};
  std::string path{};
};

struct ImportReport {
  DecodeRefusal refusal{DecodeRefusal::none};  // the input could not be read as text
  SourceEncoding encoding{SourceEncoding::utf8};
  std::optional<int> header_line{};
  std::vector<Written> written{};  // with Mode::dry_run: what would be written
  std::vector<Skip> skipped{};
};

// Imports the questions in `input` into `folder`, which must exist unless nothing is written.
// Files already in the folder are read through `files`, and new ones written through `writer`.
// Each file gets a name from its question (file_name_for), with the first free copy number: a
// name that an earlier question of this input took, or that an existing file with other content
// holds, is passed over; an existing file with the same content is left and the question skipped
// as already there. With Overwrite::yes an existing file of the name is replaced instead.
ImportReport import_questions(const FileServices& files, FileWriter& writer, std::string_view input,
                              Format format, const std::string& folder, Mode mode,
                              Overwrite overwrite);

// kExitTrouble when the input could not be read as text, kExitFaults when a question was skipped
// for a fault (not because it is in the folder already), else kExitClean.
int exit_status(const ImportReport& report);

}  // namespace quiz::import
