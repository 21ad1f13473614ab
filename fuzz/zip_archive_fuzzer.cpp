// Feeds random bytes to the zip reader of Windows, which reads the archive's directory itself
// (zip_archive_zlib.cpp): a hostile archive must never make it read outside its bytes, crash, or
// hand back more than the bound or bytes with a refusal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "question_formats/readers/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiz::formats;
  const ZipArchive archive(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* name : {"mimetype", "content.xml"}) {
    const Entry entry = archive.entry(name);
    if (entry.bytes.size() > kMaxEntryBytes ||
        (entry.result != EntryResult::read && !entry.bytes.empty()))
      std::abort();
  }
  return 0;
}
