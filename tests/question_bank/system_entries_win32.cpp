#include <windows.h>

#include "support/wide_string.h"
#include "tests/question_bank/system_entries.h"

namespace quiz::testing {
namespace {

void write_with_attributes(const TempFolder& folder, const char* name, DWORD attributes) {
  const std::string path = folder.write(name, "x");
  SetFileAttributesW(utf16_from_utf8(path).c_str(), attributes);
}

}  // namespace

std::vector<SystemEntry> make_system_entries(const TempFolder& folder) {
  write_with_attributes(folder, "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  write_with_attributes(folder, "system.txt", FILE_ATTRIBUTE_SYSTEM);
  write_with_attributes(folder, "read-only.txt", FILE_ATTRIBUTE_READONLY);
  // "*.txt" matches this name through its short 8.3 name (such as LONG~HOB.TXT under Wine).
  folder.write("long_name_of_a_file.txt1", "x");
  return {
      {"hidden.txt", true, ReadResult::complete},
      {"system.txt", true, ReadResult::complete},
      {"read-only.txt", true, ReadResult::complete},
      {"long_name_of_a_file.txt1", false, ReadResult::complete},
      // The null device, in every folder.
      {"NUL", false, ReadResult::not_regular},
  };
}

}  // namespace quiz::testing
