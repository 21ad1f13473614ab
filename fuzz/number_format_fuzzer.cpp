// Feeds random format codes and numbers to the number formats of quiz-import's workbook reader: a
// code from a hostile workbook must never crash it, throw, or take long, and General is what a
// code of General shows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "question_formats/workbook/number_formats/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0;
  if (size < sizeof value) return 0;
  std::memcpy(&value, data, sizeof value);
  const std::string_view code(reinterpret_cast<const char*>(data) + sizeof value,
                              size - sizeof value);
  for (auto dates : {quiz::formats::DateSystem::from_1900, quiz::formats::DateSystem::from_1904}) {
    static_cast<void>(quiz::formats::formatted_number(value, code, dates));
  }
  if (std::isfinite(value) &&
      quiz::formats::formatted_number(value, "General") != quiz::formats::general_text(value)) {
    std::abort();
  }
  return 0;
}
