#include "quiz_import/run/file_names.h"

#include <algorithm>

#include "question_files/command_line.h"
#include "support/utf8.h"

namespace quiz::import {
namespace {

constexpr std::size_t kNameCharacters = 40;
constexpr std::size_t kWindowsMaxPath = 260;  // UTF-16 code units, the terminating zero counted

bool replaced_in_name(unsigned char c) {
  return c < 0x20 || c == 0x7F ||
         std::string_view(R"(/\:*?"<>|)").find(static_cast<char>(c)) != std::string_view::npos;
}

// The UTF-16 code units of a UTF-8 text: one per character, two beyond U+FFFF.
std::size_t utf16_units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || byte >= 0xC0) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

// The names Windows keeps for devices in every folder, in lower case; "com" and "lpt" with a
// digit 1 to 9, or one of the Latin-1 superscript digits that Windows counts as digits there.
constexpr std::string_view kDeviceNames[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
constexpr std::string_view kSuperscriptDigits[] = {"¹", "²", "³"};

bool is_device_name(std::string_view lowered) {
  if (std::find(std::begin(kDeviceNames), std::end(kDeviceNames), lowered) !=
      std::end(kDeviceNames)) {
    return true;
  }
  if (!lowered.starts_with("com") && !lowered.starts_with("lpt")) return false;
  const std::string_view digit = lowered.substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') ||
         std::find(std::begin(kSuperscriptDigits), std::end(kSuperscriptDigits), digit) !=
             std::end(kSuperscriptDigits);
}

// The bytes of `name` that Windows reads as a device name, as it reads one: the part before the
// first dot without its trailing spaces, so that "con.txt" and "CON .txt" are the console too.
// 0 when that part is no device name.
std::size_t device_name_length(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  return is_device_name(ascii_lowered(base)) ? base.size() : 0;
}

// The question's text made a name's stem, before any copy number and ending.
std::string name_stem(std::string_view question) {
  std::string name;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < question.size() && characters < kNameCharacters; ++characters) {
    const std::size_t length = utf8_step(question, at);
    if (replaced_in_name(static_cast<unsigned char>(question[at]))) {
      name += '_';
    } else {
      name.append(question.substr(at, length));
    }
    at += length;
  }
  const std::size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string{} : name.substr(first);
  name.erase(name.find_last_not_of(' ') + 1);
  return name.empty() ? "题目" : name;
}

// The whole characters of `stem` that fit in `room` UTF-16 code units, the first one always,
// without the trailing spaces that a cut can leave.
std::string cut_to(const std::string& stem, std::size_t room) {
  std::size_t end = 0;
  std::size_t units = 0;
  while (end < stem.size()) {
    const std::size_t length = utf8_step(stem, end);
    units += utf16_units(std::string_view(stem).substr(end, length));
    if (units > room && end > 0) break;
    end += length;
  }
  std::string cut = stem.substr(0, end);
  cut.erase(std::max<std::size_t>(cut.find_last_not_of(' ') + 1, 1));
  return cut;
}

// `stem` cut to `room` units, with '_' after a device name that it then begins with.
FileName fitted(const std::string& stem, std::size_t room) {
  FileName file{cut_to(stem, room)};
  file.changes.shortened = file.name != stem;
  if (const std::size_t device = device_name_length(file.name)) {
    file.changes.reserved = file.name.substr(0, device);
    file.name.insert(device, "_");
  }
  return file;
}

}  // namespace

std::size_t name_room(const std::string& folder) {
  const std::size_t taken = utf16_units(question_files::join_path(folder, {})) + 1;
  return taken < kWindowsMaxPath ? kWindowsMaxPath - taken : 0;
}

FileName file_name_for(std::string_view question, int copy, std::size_t room) {
  const std::string stem = name_stem(question);
  const std::string ending = (copy >= 2 ? " (" + std::to_string(copy) + ")" : "") + ".txt";
  const std::size_t stem_room = room > ending.size() ? room - ending.size() : 0;
  FileName file = fitted(stem, stem_room);
  // The '_' after a device name may not fit: then one character less leaves room for it.
  if (utf16_units(file.name) > stem_room && stem_room > 1) file = fitted(stem, stem_room - 1);
  file.name += ending;
  return file;
}

}  // namespace quiz::import
