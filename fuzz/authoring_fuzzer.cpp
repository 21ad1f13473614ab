// Feeds random bytes to what quiz-check --fix and quiz-import do with an author's file, and
// checks what must hold for any input. A repair gives UTF-8 with every line end CR LF, keeps
// the text between line ends, and is done once for all: repairing its result changes nothing.
// The readers take any text and name their items by lines in order, and every question file
// made from a draft is six CR LF lines that quiz-check passes clean.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "question_files/repair.h"
#include "question_formats/text/aiken.h"
#include "question_formats/text/csv.h"
#include "quiz_import/run/file_names.h"
#include "quiz_import/run/questions.h"
#include "support/text_decoding.h"
#include "support/utf8.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string without_line_breaks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

bool has_lone_line_break(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) return true;
    if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) return true;
  }
  return false;
}

void check_repair(std::string_view bytes) {
  using namespace quiz::question_files;
  const Repair repair = plan_repair(bytes);
  if (repair.refused()) {
    require(repair.repaired.empty() && !repair.changes_anything());
    return;
  }
  require(!quiz::first_invalid_utf8(repair.repaired));
  require(!has_lone_line_break(repair.repaired));
  require(without_line_breaks(repair.repaired) == without_line_breaks(repair.decoded.utf8));
  if (repair.decoded.from == quiz::SourceEncoding::utf8 && !repair.decoded.had_byte_order_mark) {
    require(without_line_breaks(repair.repaired) == without_line_breaks(bytes));
  }
  // A second mark behind the first is text, and the next run removes it in turn.
  if (!repair.repaired.starts_with("\xEF\xBB\xBF")) {
    require(!plan_repair(repair.repaired).changes_anything());
  }
}

// Checks each draft that `read` hands to the sink it is given.
void check_drafts(const std::function<void(const quiz::formats::DraftSink&)>& read) {
  using namespace quiz::import;
  int previous = 0;
  read([&](const Draft& draft) {
    require(draft.line > previous);
    previous = draft.line;
    const std::variant<Question, Skip> made = make_question(draft);
    if (const Question* question = std::get_if<Question>(&made)) {
      require(quiz::question_files::check_question_bytes(question->file).findings.empty());
      std::size_t line_ends = 0;
      for (std::size_t at = question->file.find("\r\n"); at != std::string::npos;
           at = question->file.find("\r\n", at + 2)) {
        ++line_ends;
      }
      require(line_ends == 6 && question->file.ends_with("\r\n"));
      // In a folder whose path leaves a little room, the name still ends in ".txt".
      for (std::size_t room : {std::size_t{200}, std::size_t{8}}) {
        require(file_name_for(question->question, 1, room).name.ends_with(".txt"));
      }
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_repair(bytes);
  const quiz::DecodedText text = quiz::decode_text(bytes);
  if (text.refusal != quiz::DecodeRefusal::none) return 0;
  using namespace quiz::formats;
  for (const Delimiter delimiter : {Delimiter::comma, Delimiter::tab}) {
    check_drafts([&](const DraftSink& sink) { read_table(text.utf8, delimiter, sink); });
  }
  check_drafts([&](const DraftSink& sink) { read_aiken(text.utf8, sink); });
  return 0;
}
