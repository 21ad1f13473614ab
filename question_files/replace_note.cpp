/*
 * Turns a replace note into text and back, and prints a file's bytes by size and 64-bit FNV-1a
 * checksum. note_text writes nine fields, each ended by a NUL. read_note splits them back,
 * requires the marker fields at both ends, and parses the four numbers as whole decimal strings.
 * It rejects notes whose names leave the folder or are not of the kinds a fix makes.
 */
#include "question_files/replace_note.h"

#include <charconv>
#include <vector>

#include "question_files/file_writer.h"

namespace quiz::question_files {
namespace {

// The note's fields, each ended by a NUL, which no file name holds.
constexpr std::string_view kFirstLine = "quiz replace note 1";
constexpr std::string_view kLastLine = "end";
constexpr std::size_t kFields = 9;

std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    // A last field without its NUL means the note was cut short, so the whole text yields no
    // fields and read_note refuses it.
    if (end == std::string_view::npos) return {};  // cut short
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return fields;
}

std::optional<std::uint64_t> number_of(std::string_view field) {
  std::uint64_t value{};
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // A sign, trailing characters, an empty field or a value over 64 bits fails here; "12x" stops at
  // x and is refused.
  if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
  return value;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

}  // namespace

ContentPrint content_print(std::string_view bytes) {
  // FNV-1a: each byte is XORed in, then multiplied by the 64-bit prime, starting from the offset
  // basis.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return {bytes.size(), hash};
}

std::string note_text(const ReplaceNote& note) {
  std::string text;
  for (const std::string& field :
       {std::string(kFirstLine), note.name, note.aside, note.temporary,
        std::to_string(note.original.size), std::to_string(note.original.checksum),
        std::to_string(note.replacement.size), std::to_string(note.replacement.checksum),
        std::string(kLastLine)}) {
    text += field;
    text += '\0';
  }
  return text;
}

std::optional<ReplaceNote> read_note(std::string_view text) {
  const std::vector<std::string_view> fields = fields_of(text);
  if (fields.size() != kFields || fields.front() != kFirstLine || fields.back() != kLastLine) {
    return std::nullopt;
  }
  ReplaceNote note{std::string(fields[1]), std::string(fields[2]), std::string(fields[3])};
  const auto original_size = number_of(fields[4]);
  const auto original_checksum = number_of(fields[5]);
  const auto replacement_size = number_of(fields[6]);
  const auto replacement_checksum = number_of(fields[7]);
  if (!original_size || !original_checksum || !replacement_size || !replacement_checksum) {
    return std::nullopt;
  }
  note.original = {*original_size, *original_checksum};
  note.replacement = {*replacement_size, *replacement_checksum};
  // The aside must begin with the name plus ".bak", as "q.txt.bak" or "q.txt.bak.3" does for
  // "q.txt".
  if (!is_plain_name(note.name) || !is_plain_name(note.aside) ||
      !note.aside.starts_with(note.name + ".bak") || !is_temporary_name(note.temporary)) {
    return std::nullopt;
  }
  return note;
}

}  // namespace quiz::question_files
