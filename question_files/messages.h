#pragma once
// The words both tools print, in English and Chinese: labels, quoting, why a read gave no bytes,
// why bytes were not read as text, which encoding they were read in, and why a file could not be
// written. Output is always UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "question_bank/file_services.h"
#include "question_files/findings.h"
#include "question_files/safe_write.h"
#include "support/text_decoding.h"

namespace quiz::question_files {

enum class Language { english, chinese };

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as for any
// program's messages; a locale starting with "zh" gives Chinese. Null means unset.
Language language_from_locale(const char* lc_all, const char* lc_messages, const char* lang);
// On Windows the user's display language decides, as Windows' own programs follow it: a language
// identifier (GetUserDefaultUILanguage) whose primary language is Chinese, of any country or
// script, gives Chinese.
Language language_from_ui_language(unsigned language_id);

// Picks the English or the Chinese wording.
inline std::string say(Language language, std::string english, std::string chinese) {
  return language == Language::chinese ? std::move(chinese) : std::move(english);
}

// The English and the Chinese wording of one thing: a row of a table of messages.
struct Words {
  std::string_view english;
  std::string_view chinese;
};

inline std::string say(Language language, Words words) {
  return std::string(language == Language::chinese ? words.chinese : words.english);
}

// A row of a table of messages: the words for one value of an enum.
template <typename Key>
struct WordsFor {
  Key key;
  Words words;
};

// True when a table of messages has one row per value of an enum whose values run from 0 to
// `last`, in the enum's order, so that a row is found by its value.
template <typename Row, std::size_t count, typename Key>
constexpr bool one_row_per_value(const Row (&rows)[count], Key Row::*key, Key last) {
  if (count != static_cast<std::size_t>(last) + 1) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  }
  return true;
}
template <typename Key, std::size_t count>
constexpr bool one_row_per_value(const WordsFor<Key> (&rows)[count], Key last) {
  return one_row_per_value(rows, &WordsFor<Key>::key, last);
}

// "error:", "warning:" and "note:", with the colon of the language; label_gap goes after them.
std::string severity_label(Severity severity, Language language);
std::string note_label(Language language);
std::string label_gap(Language language);

// UTF-8 `text` between the quotes of the language: "text" or “text”.
std::string quoted(std::string_view text, Language language);
// Field 1 to 6 of a question file: "the question", "option 1" to "option 4", "the answer".
std::string field_name(int field, Language language);

// Why a read gave no bytes, as a clause: "it is a folder", "reading it failed", ...
std::string read_failure_reason(ReadResult result, Language language);
// Why bytes were not read as text.
std::string refusal_reason(DecodeRefusal refusal, Language language);
std::string encoding_name(SourceEncoding encoding);
// "cannot ... `path`: <the system's reason>"
std::string write_failure_text(const WriteResult& result, const std::string& path,
                               Language language);

}  // namespace quiz::question_files
