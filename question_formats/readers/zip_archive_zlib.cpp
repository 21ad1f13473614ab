// A zip archive read here and inflated with zlib, for Windows, where there is no libzip. Every
// number in the archive is untrusted: each offset and size is checked against the bytes held, in
// 64 bits, before it becomes a position, so that nothing overflows where size_t has 32 bits.
// Entries are read as libzip reads them: the central directory names them and gives their sizes
// and checksums (ZIP64 ones too), an entry is stored or deflated, the first of two with one name
// is the one found, an entry's data is what its checksum vouches for whatever size it claims, an
// encrypted entry is told as such, and a split archive or data that does not match its checksum
// is damaged.

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "question_formats/readers/zip_archive.h"

namespace quiz::formats {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kZip64LocatorSize = 20;
constexpr std::uint64_t kZip64EndSize = 56;
constexpr std::uint64_t kDirectoryHeaderSize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kMaxCommentSize = 0xffff;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kEncryptedFlags = 0x0001 | 0x0040;  // traditional, strong
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// The archive's bytes, read only through checked ranges.
class Bytes final {
 public:
  explicit Bytes(std::string_view all) : all_(all) {}

  std::uint64_t size() const { return all_.size(); }

  // The `length` bytes at `offset`, or nothing where they run past the end.
  std::optional<std::string_view> range(std::uint64_t offset, std::uint64_t length) const {
    if (offset > size() || length > size() - offset) return std::nullopt;
    return all_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

 private:
  std::string_view all_;
};

// The little-endian number of `width` bytes at `at` in `part`, which the caller has checked
// holds it.
std::uint64_t number_at(std::string_view part, std::size_t at, int width) {
  std::uint64_t number = 0;
  for (int i = width - 1; i >= 0; --i) {
    number = number << 8 | static_cast<unsigned char>(part[at + static_cast<std::size_t>(i)]);
  }
  return number;
}

std::uint16_t u16(std::string_view part, std::size_t at) {
  return static_cast<std::uint16_t>(number_at(part, at, 2));
}
std::uint32_t u32(std::string_view part, std::size_t at) {
  return static_cast<std::uint32_t>(number_at(part, at, 4));
}
std::uint64_t u64(std::string_view part, std::size_t at) { return number_at(part, at, 8); }

// Where the central directory is and how many entries it says it holds.
struct DirectoryPlace {
  std::uint64_t offset{};
  std::uint64_t size{};
  std::uint64_t entries{};
  std::uint64_t ends_before{};  // the end records that follow it
};

struct DirectoryEntry {
  std::string_view name;
  std::uint16_t flags{};
  std::uint16_t method{};
  std::uint32_t crc{};
  std::uint64_t compressed_size{};
  std::uint64_t size{};  // claimed, and no bound: read only to find the ZIP64 fields after it
  std::uint64_t local_offset{};
};

// The end record: the last one whose comment fits in what follows it.
std::optional<std::uint64_t> end_record_offset(const Bytes& bytes) {
  if (bytes.size() < kEndSize) return std::nullopt;
  const std::uint64_t last = bytes.size() - kEndSize;
  const std::uint64_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  for (std::uint64_t at = last + 1; at-- > first;) {
    const std::string_view record = *bytes.range(at, kEndSize);
    if (u32(record, 0) == kEndSignature && u16(record, 20) <= bytes.size() - at - kEndSize)
      return at;
  }
  return std::nullopt;
}

bool has_zip64_locator(const Bytes& bytes, std::uint64_t end_offset) {
  return end_offset >= kZip64LocatorSize &&
         u32(*bytes.range(end_offset - kZip64LocatorSize, 4), 0) == kZip64LocatorSignature;
}

// The place that the ZIP64 end record gives, found through the locator before the end record;
// nothing where that record is not there or the archive is split over disks.
std::optional<DirectoryPlace> zip64_place(const Bytes& bytes, std::uint64_t end_offset) {
  const std::string_view locator = *bytes.range(end_offset - kZip64LocatorSize, kZip64LocatorSize);
  const std::uint64_t record_offset = u64(locator, 8);
  const auto record = bytes.range(record_offset, kZip64EndSize);
  if (u32(locator, 4) != 0 || !record || u32(*record, 0) != kZip64EndSignature ||
      u32(*record, 16) != 0 || u32(*record, 20) != 0 || u64(*record, 24) != u64(*record, 32))
    return std::nullopt;
  return DirectoryPlace{u64(*record, 48), u64(*record, 40), u64(*record, 32), record_offset};
}

// The place that the end record gives, or the ZIP64 end record where there is one.
std::optional<DirectoryPlace> stated_place(const Bytes& bytes, std::uint64_t end_offset) {
  if (has_zip64_locator(bytes, end_offset)) return zip64_place(bytes, end_offset);
  const std::string_view end = *bytes.range(end_offset, kEndSize);
  if (u16(end, 4) != 0 || u16(end, 6) != 0 || u16(end, 8) != u16(end, 10))
    return std::nullopt;  // split over disks
  return DirectoryPlace{u32(end, 16), u32(end, 12), u16(end, 10), end_offset};
}

// Where the directory is, once it is known to lie before the end records and to have room for
// the entries it claims.
std::optional<DirectoryPlace> directory_place(const Bytes& bytes) {
  const auto end_offset = end_record_offset(bytes);
  if (!end_offset) return std::nullopt;
  const auto place = stated_place(bytes, *end_offset);
  if (!place || place->offset > place->ends_before ||
      place->size > place->ends_before - place->offset ||
      place->entries > place->size / kDirectoryHeaderSize)
    return std::nullopt;
  return place;
}

// Reads the ZIP64 extra field over the sizes and offset that the directory entry marks as kept
// there; false where the field is too short for what it must hold.
bool read_zip64_extra(std::string_view extras, DirectoryEntry& entry) {
  while (extras.size() >= 4) {
    const std::uint16_t id = u16(extras, 0);
    const std::size_t length = u16(extras, 2);
    if (length > extras.size() - 4) return false;
    std::string_view field = extras.substr(4, length);
    extras.remove_prefix(4 + length);
    if (id != kZip64ExtraId) continue;
    for (std::uint64_t* number : {&entry.size, &entry.compressed_size, &entry.local_offset}) {
      if (*number != UINT32_MAX) continue;
      if (field.size() < 8) return false;
      *number = u64(field, 0);
      field.remove_prefix(8);
    }
    return true;
  }
  return true;
}

// The entries of the directory at `place`, or nothing where one does not fit in it.
std::optional<std::vector<DirectoryEntry>> read_directory(const Bytes& bytes,
                                                          const DirectoryPlace& place) {
  std::string_view directory = *bytes.range(place.offset, place.size);
  std::vector<DirectoryEntry> entries;
  entries.reserve(static_cast<std::size_t>(place.entries));
  for (std::uint64_t i = 0; i < place.entries; ++i) {
    if (directory.size() < kDirectoryHeaderSize || u32(directory, 0) != kDirectorySignature)
      return std::nullopt;
    const std::size_t name_size = u16(directory, 28);
    const std::size_t extras_size = u16(directory, 30);
    const std::size_t comment_size = u16(directory, 32);
    const std::size_t record_size = kDirectoryHeaderSize + name_size + extras_size + comment_size;
    if (record_size > directory.size()) return std::nullopt;
    DirectoryEntry entry{directory.substr(kDirectoryHeaderSize, name_size),
                         u16(directory, 8),
                         u16(directory, 10),
                         u32(directory, 16),
                         u32(directory, 20),
                         u32(directory, 24),
                         u32(directory, 42)};
    if (u16(directory, 34) != 0 && u16(directory, 34) != UINT16_MAX) return std::nullopt;
    if (!read_zip64_extra(directory.substr(kDirectoryHeaderSize + name_size, extras_size), entry))
      return std::nullopt;
    entries.push_back(entry);
    directory.remove_prefix(record_size);
  }
  return entries;
}

// The entry's data as stored, after its local header, or nothing where it is not all there.
std::optional<std::string_view> stored_data(const Bytes& bytes, const DirectoryEntry& entry) {
  const auto header = bytes.range(entry.local_offset, kLocalHeaderSize);
  if (!header || u32(*header, 0) != kLocalSignature) return std::nullopt;
  const std::uint64_t data_offset =
      entry.local_offset + kLocalHeaderSize + u16(*header, 26) + u16(*header, 28);
  return bytes.range(data_offset, entry.compressed_size);
}

struct InflateStream {
  z_stream stream{};
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() { inflateEnd(&stream); }
};

// Inflates raw deflate `data`, which claims to make `claimed` bytes, stopping as soon as it makes
// more than kMaxEntryBytes.
Entry inflated(std::string_view data, std::uint64_t claimed) {
  InflateStream inflating;
  z_stream& stream = inflating.stream;
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {EntryResult::damaged};
  Entry entry;
  entry.bytes.reserve(entry_room(claimed));
  char chunk[1 << 16];
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0) {
      // zlib takes at most UINT_MAX bytes at a time.
      const std::size_t part = std::min<std::size_t>(data.size(), UINT_MAX);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      stream.avail_in = static_cast<uInt>(part);
      data.remove_prefix(part);
    }
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = sizeof chunk - stream.avail_out;
    if (entry.bytes.size() + made > kMaxEntryBytes) return {EntryResult::too_large};
    entry.bytes.append(chunk, made);
    // Z_BUF_ERROR with input left over only says the output was full.
    if (status == Z_BUF_ERROR && stream.avail_out == 0) status = Z_OK;
  }
  if (status != Z_STREAM_END) return {EntryResult::damaged};
  return entry;
}

Entry read_entry(const Bytes& bytes, const DirectoryEntry& found) {
  if ((found.flags & kEncryptedFlags) != 0) return {EntryResult::encrypted};
  if (found.method != kStored && found.method != kDeflated) return {EntryResult::damaged};
  const auto data = stored_data(bytes, found);
  if (!data) return {EntryResult::damaged};
  Entry entry;
  if (found.method == kDeflated) {
    entry = inflated(*data, found.size);
  } else if (data->size() > kMaxEntryBytes) {
    entry = {EntryResult::too_large};
  } else {
    entry.bytes = *data;
  }
  if (entry.result != EntryResult::read) return entry;
  const auto crc =
      crc32_z(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), entry.bytes.size());
  if (crc != found.crc) return {EntryResult::damaged};
  return entry;
}

}  // namespace

struct ZipArchive::Opened {
  Bytes bytes;
  std::vector<DirectoryEntry> entries;
};

ZipArchive::ZipArchive(std::string_view bytes) {
  const Bytes archive(bytes);
  const auto place = directory_place(archive);
  if (!place) return;
  auto entries = read_directory(archive, *place);
  if (!entries) return;
  opened_.reset(new Opened{archive, std::move(*entries)});
}

ZipArchive::~ZipArchive() = default;

Entry ZipArchive::entry(const std::string& name) const {
  if (!opened_) return {EntryResult::missing};
  const auto found = std::find_if(opened_->entries.begin(), opened_->entries.end(),
                                  [&](const DirectoryEntry& entry) { return entry.name == name; });
  if (found == opened_->entries.end()) return {EntryResult::missing};
  return read_entry(opened_->bytes, *found);
}

}  // namespace quiz::formats
