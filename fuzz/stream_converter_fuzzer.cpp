// Feeds the streaming UTF-8 to GB18030 converter its input in pieces cut where the fuzzer
// chooses, and checks that the result is byte for byte the conversion of the whole input at
// once: the same bytes when it converts, a failure when that fails. A character cut between two
// pieces, or between many one-byte pieces, is where the converter carries bytes over.
//
// Input layout: the first byte says how many cuts follow (0 to 15); each cut is one byte, the
// length of the next piece; the rest is the text to convert, and its last piece is whatever the
// cuts leave.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "support/encoding.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const std::size_t cuts =
      std::min<std::size_t>(static_cast<std::uint8_t>(input[0]) % 16, input.size() - 1);
  const std::string_view lengths = input.substr(1, cuts);
  const std::string_view text = input.substr(1 + cuts);

  const std::optional<quiz::Bytes> whole = quiz::utf8_to_gb18030(text);
  // The expected size is only a reservation: a wrong guess must not change the result.
  quiz::Utf8ToGb18030Stream stream(lengths.empty() ? text.size()
                                                   : static_cast<std::uint8_t>(lengths[0]));
  std::string_view rest = text;
  bool accepted = true;
  for (char length : lengths) {
    const std::string_view piece = rest.substr(0, static_cast<std::uint8_t>(length));
    rest.remove_prefix(piece.size());
    const bool added = stream.add(piece);
    // Once a piece is refused, every later one is too.
    require(accepted || !added);
    accepted = added;
  }
  const bool added = stream.add(rest);
  require(accepted || !added);
  const std::optional<quiz::Bytes> pieced = stream.finish();
  require(pieced == whole);
  // A refused piece means the input is not UTF-8, so the whole conversion fails as well.
  require(added || !whole.has_value());
  return 0;
}
