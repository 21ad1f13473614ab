// The quiz's GB18030 codec against the system's converter (glibc's iconv) on random input: read
// as UTF-8 and as GB18030, the strict conversions give the same bytes or stop at the same byte
// for the same reason (invalid, or cut off by the end), and the lossy ones give what replacing
// each byte where the system's converter stops gives. On a converter without the GB18030-2022
// mapping (glibc 2.36), inputs that hold one of the characters or codes it maps otherwise are
// left out of the comparison. Whatever the system, the codec's own promises hold: pieces in any
// cut give the whole conversion, the offset of the first bad UTF-8 byte is where quiz-check puts
// it, and the UTF-16 form for the window shows what the UTF-8 form shows.
//
// Input layout: the first byte chooses how the rest is read. Odd: as three-byte groups, each a
// Unicode scalar value (most in the ranges where GB18030's two- and four-byte codes lie), so that
// long valid UTF-8 and GB18030 are tried as well; even: as the bytes themselves. The second byte
// gives the size of the pieces for the streaming conversion.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/encoding.h"
#include "support/gb18030.h"
#include "support/utf8.h"
#include "tests/support/gb18030_reference.h"

namespace {

using quiz::testing::SystemConverter;

void require(bool condition) {
  if (!condition) std::abort();
}

// The characters of a text built from three-byte groups, most of them Chinese, private-use or
// supplementary, now and then one where the editions of GB18030 disagree.
std::string characters_from(std::string_view groups) {
  std::string text;
  for (std::size_t at = 0; at + 3 <= groups.size(); at += 3) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(groups[at + i]); };
    const std::uint32_t value = byte(0) << 16 | byte(1) << 8 | byte(2);
    char32_t character;
    switch (byte(0) % 4) {
      case 0:
        character = 0x4E00 + value % 0x5200;  // CJK ideographs
        break;
      case 1:
        character = 0xE000 + value % 0x2000;  // private use and around it
        break;
      case 2:
        character = value % 0x110000;
        break;
      default:
        character = value % 0x80;
    }
    if (character >= 0xD800 && character <= 0xDFFF) character = 0xFE10 + value % 16;
    text += quiz::testing::utf8_of(character);
  }
  return text;
}

// Whether the system's converter can be compared on `input`: always where it maps as
// GB18030-2022, and otherwise when none of the characters or codes it maps otherwise is in it.
bool comparable(std::string_view input) {
  if (quiz::testing::system_maps_as_gb18030_2022()) return true;
  for (const auto& row : quiz::testing::glibc_236_encoding_differences()) {
    if (input.find(quiz::testing::utf8_of(row.character)) != std::string_view::npos) return false;
  }
  for (const auto& row : quiz::testing::glibc_236_decoding_differences()) {
    if (input.find(row.code) != std::string_view::npos) return false;
  }
  return true;
}

struct Strict {
  std::optional<std::string> converted;
  std::optional<SystemConverter::Refusal> refusal;
  bool operator==(const Strict&) const = default;
};

template <typename Step>
Strict codec_strict(std::string_view input, Step step) {
  std::string out(2 * input.size() + quiz::gb18030::kMostBytesPerCharacter, '\0');
  const quiz::gb18030::Progress progress = step(input, out.data(), out.size());
  if (progress.stop == quiz::gb18030::Stop::input_end) return {out.substr(0, progress.written), {}};
  require(progress.stop != quiz::gb18030::Stop::output_full);
  return {{},
          SystemConverter::Refusal{progress.read, progress.stop == quiz::gb18030::Stop::cut_off}};
}

Strict system_strict(SystemConverter& system, std::string_view input) {
  return {system.convert(input), system.refusal(input)};
}

// What replacing each byte where the system's converter stops gives.
std::string system_lossy(SystemConverter& system, std::string_view input,
                         std::string_view replacement) {
  std::string output;
  for (;;) {
    const std::optional<SystemConverter::Refusal> refusal = system.refusal(input);
    if (!refusal) return output + *system.convert(input);
    output += *system.convert(input.substr(0, refusal->offset));
    output += replacement;
    input.remove_prefix(refusal->offset + 1);
  }
}

void compare_with_system(std::string_view input) {
  static SystemConverter encoder("GB18030", "UTF-8");
  static SystemConverter decoder("UTF-8", "GB18030");
  require(codec_strict(input, quiz::gb18030::utf8_to_gb18030) == system_strict(encoder, input));
  require(codec_strict(input, quiz::gb18030::gb18030_to_utf8) == system_strict(decoder, input));
  require(quiz::utf8_to_gb18030_lossy(input) == system_lossy(encoder, input, "?"));
  require(quiz::gb18030_to_utf8_lossy(input) == system_lossy(decoder, input, "\xEF\xBF\xBD"));
}

void check_own_promises(std::string_view input, std::size_t piece_size) {
  const quiz::CheckedConversion checked = quiz::checked_utf8_to_gb18030(input);
  require(checked.first_invalid_byte == quiz::first_invalid_utf8(input));
  const std::optional<quiz::Bytes> whole = quiz::utf8_to_gb18030(input);
  require(whole.has_value() != checked.first_invalid_byte.has_value());

  quiz::Utf8ToGb18030Stream stream(input.size());
  bool refused = false;
  for (std::size_t at = 0; at < input.size(); at += piece_size) {
    const bool added = stream.add(input.substr(at, piece_size));
    require(!(refused && added));
    refused = !added;
  }
  require(stream.finish() == whole);
  require(!(refused && whole));

  std::u16string utf16(quiz::utf16_size_bound(input.size()), u'\0');
  utf16.resize(quiz::gb18030_to_utf16_lossy(input, utf16.data()));
  const std::string bytes(reinterpret_cast<const char*>(utf16.data()), 2 * utf16.size());
  require(quiz::utf16_to_utf8(bytes, quiz::Utf16Order::little_endian) ==
          quiz::gb18030_to_utf8_lossy(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string built = data[0] % 2 == 1 ? characters_from(raw) : std::string();
  const std::string_view utf8 = data[0] % 2 == 1 ? std::string_view(built) : raw;
  // Valid UTF-8 is also tried as GB18030, and its GB18030 form as UTF-8 and as GB18030.
  const quiz::Bytes gb18030 = quiz::utf8_to_gb18030(utf8).value_or("");
  for (std::string_view input : {utf8, std::string_view(gb18030)}) {
    if (comparable(input)) compare_with_system(input);
    check_own_promises(input, std::max<std::size_t>(1, data[1] % 16));
  }
  return 0;
}
