#include "question_formats/readers/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quiz::formats {
namespace {

// One entry as the tests write it: deflated unless another method is given, its true size in the
// headers unless a false one is claimed.
struct Written {
  std::string name;
  std::string content;
  std::uint16_t method{8};
  std::uint16_t flags{0x0800};  // the name is UTF-8
  std::optional<std::uint32_t> claimed_size{};
};

enum class Zip64 { no, yes };

// `number` in `width` bytes, least significant first; bytes past the eighth are zero.
void put(std::string& out, std::uint64_t number, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>(i < 8 ? number >> (8 * i) & 0xff : 0);
}

std::string deflated(const std::string& content) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The fields that local and directory headers share, from the version needed to the extras'
// length; in a ZIP64 archive the sizes are in the extra field.
std::string shared_fields(const Written& entry, const std::string& data, Zip64 zip64,
                          const std::string& extra) {
  std::string out;
  put(out, zip64 == Zip64::yes ? 45 : 20, 2);
  put(out, entry.flags, 2);
  put(out, entry.method, 2);
  put(out, 0, 4);  // time and date
  put(out,
      crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
            static_cast<uInt>(entry.content.size())),
      4);
  const std::uint32_t size = entry.claimed_size.value_or(entry.content.size());
  put(out, zip64 == Zip64::yes ? UINT32_MAX : data.size(), 4);
  put(out, zip64 == Zip64::yes ? UINT32_MAX : size, 4);
  put(out, entry.name.size(), 2);
  put(out, extra.size(), 2);
  return out;
}

// A zip archive of `entries`, written as a workbook's writer does, or with every size and offset
// in ZIP64 records.
std::string zip_of(const std::vector<Written>& entries, Zip64 zip64 = Zip64::no) {
  std::string archive;
  std::string directory;
  for (const Written& entry : entries) {
    const std::string data = entry.method == 8 ? deflated(entry.content) : entry.content;
    const std::uint64_t size = entry.claimed_size.value_or(entry.content.size());
    std::string local_extra;
    std::string directory_extra;
    if (zip64 == Zip64::yes) {
      put(local_extra, 1, 2);
      put(local_extra, 16, 2);
      put(local_extra, size, 8);
      put(local_extra, data.size(), 8);
      directory_extra = local_extra;
      directory_extra[2] = 24;
      put(directory_extra, archive.size(), 8);
    }
    put(directory, 0x02014b50, 4);
    put(directory, 0x031e, 2);  // made on Unix
    directory += shared_fields(entry, data, zip64, directory_extra);
    put(directory, 0, 2 + 2 + 2 + 4);  // comment, disk, internal and external attributes
    put(directory, zip64 == Zip64::yes ? UINT32_MAX : archive.size(), 4);
    directory += entry.name + directory_extra;
    put(archive, 0x04034b50, 4);
    archive += shared_fields(entry, data, zip64, local_extra) + entry.name + local_extra + data;
  }
  const std::uint64_t directory_offset = archive.size();
  archive += directory;
  if (zip64 == Zip64::yes) {
    const std::uint64_t record_offset = archive.size();
    put(archive, 0x06064b50, 4);
    put(archive, 44, 8);
    put(archive, 45, 2);
    put(archive, 45, 2);
    put(archive, 0, 4 + 4);
    put(archive, entries.size(), 8);
    put(archive, entries.size(), 8);
    put(archive, directory.size(), 8);
    put(archive, directory_offset, 8);
    put(archive, 0x07064b50, 4);
    put(archive, 0, 4);
    put(archive, record_offset, 8);
    put(archive, 1, 4);
  }
  put(archive, 0x06054b50, 4);
  put(archive, 0, 2 + 2);
  const std::uint64_t count = zip64 == Zip64::yes ? UINT16_MAX : entries.size();
  put(archive, count, 2);
  put(archive, count, 2);
  put(archive, zip64 == Zip64::yes ? UINT32_MAX : directory.size(), 4);
  put(archive, zip64 == Zip64::yes ? UINT32_MAX : directory_offset, 4);
  put(archive, 0, 2);
  return archive;
}

const std::string kContent = "<d>题目 " + std::string(200, 'x') + "</d>";
const std::string kMimetype = "application/vnd.oasis.opendocument.spreadsheet";

std::string workbook() { return zip_of({{"mimetype", kMimetype, 0}, {"content.xml", kContent}}); }

// `archive` with the local-header offset of its first directory entry pointing past its end.
std::string first_entry_moved_past_the_end(std::string archive) {
  const std::size_t directory = archive.find("PK\x01\x02");
  archive.replace(directory + 42, 4, "\xff\xff\xff\x7f");
  return archive;
}

// `archive` whose end record claims 65535 entries, more than its directory has room for.
std::string entries_overclaimed(std::string archive) {
  archive.replace(archive.size() - 22 + 8, 4, "\xff\xff\xff\xff");
  return archive;
}

// `archive` with a byte of the first entry's data changed.
std::string first_entry_data_changed(std::string archive) {
  archive[30 + 8] ^= 1;
  return archive;
}

TEST(ZipArchive, ReadsWhatIsThereAndRefusesWhatIsHostileOrDamaged) {
  struct Row {
    const char* name;
    std::string archive;
    const char* entry;
    EntryResult result;
    std::string content{};
    bool opened{true};
  };
  const std::string zeros(kMaxEntryBytes + 1, '0');
  const Row rows[] = {
      {"a stored entry", workbook(), "mimetype", EntryResult::read, kMimetype},
      {"a deflated entry", workbook(), "content.xml", EntryResult::read, kContent},
      {"a missing entry", workbook(), "styles.xml", EntryResult::missing},
      {"an entry named in Chinese", zip_of({{"题库/内容.xml", kContent}}), "题库/内容.xml",
       EntryResult::read, kContent},
      {"the first of two entries of one name",
       zip_of({{"content.xml", "first"}, {"content.xml", "second"}}), "content.xml",
       EntryResult::read, "first"},
      {"an empty entry", zip_of({{"content.xml", ""}}), "content.xml", EntryResult::read, ""},
      {"ZIP64 records", zip_of({{"mimetype", kMimetype, 0}, {"content.xml", kContent}}, Zip64::yes),
       "content.xml", EntryResult::read, kContent},
      {"a zip bomb: an entry inflating beyond the bound", zip_of({{"content.xml", zeros}}),
       "content.xml", EntryResult::too_large},
      // The size an entry claims is no bound: what its checksum vouches for is read, up to the
      // bound.
      {"an entry claiming fewer bytes than it holds",
       zip_of({{"content.xml", kContent, 8, 0x0800, 10}}), "content.xml", EntryResult::read,
       kContent},
      {"an entry claiming more bytes than it holds",
       zip_of({{"content.xml", kContent, 8, 0x0800, 100000}}), "content.xml", EntryResult::read,
       kContent},
      {"a zip bomb claiming a small size", zip_of({{"content.xml", zeros, 8, 0x0800, 100}}),
       "content.xml", EntryResult::too_large},
      {"an entry whose data was changed", first_entry_data_changed(workbook()), "mimetype",
       EntryResult::damaged},
      {"an entry whose header lies past the end", first_entry_moved_past_the_end(workbook()),
       "mimetype", EntryResult::damaged},
      {"an encrypted entry", zip_of({{"content.xml", kContent, 8, 0x0801}}), "content.xml",
       EntryResult::encrypted},
      {"an unknown compression method", zip_of({{"content.xml", kContent, 42}}), "content.xml",
       EntryResult::damaged},
      {"a truncated archive", workbook().substr(0, workbook().size() - 30), "mimetype",
       EntryResult::missing, "", false},
      {"an archive of no entries", zip_of({}), "mimetype", EntryResult::missing},
      {"more entries claimed than the directory holds", entries_overclaimed(workbook()), "mimetype",
       EntryResult::missing, "", false},
      {"no archive", "PK\x03\x04 but nothing more", "mimetype", EntryResult::missing, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ZipArchive archive(row.archive);
    EXPECT_EQ(archive.opened(), row.opened);
    const Entry entry = archive.entry(row.entry);
    EXPECT_EQ(entry.result, row.result);
    EXPECT_EQ(entry.bytes, row.content);
  }
}

}  // namespace
}  // namespace quiz::formats
