/*
 * Reads the in-memory archive with libzip: the constructor wraps the caller's bytes in a buffer
 * source and opens it read-only, and Opened discards the handle when the archive goes. entry()
 * locates the name, refuses an encrypted entry before opening it, then reads in 64 KiB chunks
 * until libzip reports the end.
 */
#include <zip.h>

#include "question_formats/readers/zip_archive.h"

namespace quiz::formats {

struct ZipArchive::Opened {
  ::zip* archive;
  ~Opened() { zip_discard(archive); }
};

ZipArchive::ZipArchive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) {
    if (::zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error)) {
      opened_.reset(new Opened{archive});
    } else {
      // Only a failed open leaves the source with us; an opened archive owns its source.
      zip_source_free(source);
    }
  }
  zip_error_fini(&error);
}

ZipArchive::~ZipArchive() = default;

Entry ZipArchive::entry(const std::string& name) const {
  if (!opened_) return {EntryResult::missing};
  const zip_int64_t index = zip_name_locate(opened_->archive, name.c_str(), 0);
  if (index < 0) return {EntryResult::missing};
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(opened_->archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
    return {EntryResult::encrypted};
  }
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
      zip_fopen_index(opened_->archive, static_cast<zip_uint64_t>(index), 0), zip_fclose);
  if (!file) return {EntryResult::damaged};
  Entry entry;
  // A claim of 100 MiB reserves only 64 MiB.
  if ((stat.valid & ZIP_STAT_SIZE) != 0) entry.bytes.reserve(entry_room(stat.size));
  char chunk[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
    if (got < 0) return {EntryResult::damaged};
    if (got == 0) return entry;
    // Checked before appending, so an entry of exactly kMaxEntryBytes still reads.
    if (entry.bytes.size() + static_cast<std::size_t>(got) > kMaxEntryBytes) {
      return {EntryResult::too_large};
    }
    entry.bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace quiz::formats
