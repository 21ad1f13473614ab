#pragma once
// A zip archive held in memory (a workbook), read with libzip. An entry is read only up to
// kMaxEntryBytes, whatever size the archive claims for it, so that a small archive that inflates
// to gigabytes costs no more than that.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct zip;  // libzip's archive

namespace quiz::import {

constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;

enum class EntryResult { read, missing, too_large, damaged };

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

  bool opened() const { return archive_ != nullptr; }
  // The entry named `name` (a path inside the archive, without a leading slash).
  Entry entry(const std::string& name) const;

 private:
  ::zip* archive_{};
};

}  // namespace quiz::import
