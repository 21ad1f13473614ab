#pragma once
// A zip archive held in memory (a workbook). An entry is read only up to kMaxEntryBytes, whatever
// size the archive claims for it, so that a small archive that inflates to gigabytes costs no
// more than that. Linux reads it with libzip (zip_archive_libzip.cpp); Windows, which has no
// libzip, reads the directory itself and inflates with zlib (zip_archive_zlib.cpp). Both refuse
// an encrypted entry as such, and one whose data does not match its checksum as damaged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quiz::formats {

constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;

// The room to take at once for an entry that claims to inflate to `claimed` bytes, so that a
// large part is not copied as its text grows, nor held twice while it is; a claim beyond
// kMaxEntryBytes, true or not, gets no more than that.
inline std::size_t entry_room(std::uint64_t claimed) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(claimed, kMaxEntryBytes));
}

enum class EntryResult { read, missing, too_large, damaged, encrypted };

struct Entry {
  EntryResult result{EntryResult::read};
  std::string bytes{};
};

class ZipArchive final {
 public:
  // An archive that opened() says whether `bytes` could be read as one; `bytes` must outlive it.
  explicit ZipArchive(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool opened() const { return opened_ != nullptr; }
  // The entry named `name` (a path inside the archive, without a leading slash); an archive that
  // did not open has none.
  Entry entry(const std::string& name) const;

 private:
  struct Opened;  // the archive as the platform's reader holds it
  std::unique_ptr<Opened> opened_;
};

}  // namespace quiz::formats
