#pragma once
// The file services the quiz needs, in bytes only: where it runs from, which question files a
// folder holds, one file's content handed over a piece at a time, and changing the current
// folder. Paths and file names stay in the file system's own bytes; turning content into text
// happens above this layer (question_file.h), once, for the quiz and quiz-check alike.
// The program uses the POSIX implementation; a test may stand in for it only where a real file
// cannot show a fault (a file that vanishes between listing and reading).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/one_based_array.h"
#include "support/path.h"
#include "support/text.h"

namespace quiz {

// How listing a folder went.
enum class ListResult {
  listed,        // the names may still be none
  missing,       // nothing at the path (or a dangling link)
  not_a_folder,  // something else than a folder is there
  cannot_open,   // a folder that may not be read, or another failure
  read_failed,   // opened, but reading its entries failed: what was read is not all it holds
};

struct FolderListing {
  ListResult result{ListResult::listed};
  // The entries with a question file name (see is_question_file_name) that are regular files
  // once links are followed, in the file system's order; none unless `listed`.
  PathArray names{};
};

// How reading a file went. Only `complete` hands over the whole file; after any other result,
// pieces already handed over are to be dropped.
enum class ReadResult {
  complete,     // every byte the file had when it was opened, possibly none
  missing,      // nothing at the path (or a dangling link, or an empty path)
  folder,       // a folder is there
  not_regular,  // a FIFO, a device or a socket: refused before anything is read
  too_large,    // larger than kLargestQuestionFile
  cannot_open,  // no permission to read it, or another failure to open it
  read_failed,  // a read failed part-way
  in_use,       // another program has it open for writing, so it may be half-saved
};

// Where a read puts the file's bytes.
class ReadSink {
 public:
  virtual ~ReadSink() = default;
  // Told once, before any piece, the size the file had when it was opened.
  virtual void expect(std::size_t size) = 0;
  // The next bytes of the file, in order. A piece stays valid only during the call.
  virtual void take(std::string_view piece) = 0;
};

// Collects every piece into the file's whole content, for a caller that needs the bytes
// themselves.
class WholeFileSink final : public ReadSink {
 public:
  void expect(std::size_t size) override { bytes.reserve(size); }
  void take(std::string_view piece) override { bytes.append(piece); }
  Bytes bytes{};
};

class FileServices {
 public:
  virtual ~FileServices() = default;

  // The folder of the running executable, without a trailing '/'.
  virtual Path run_directory() const = 0;

  // The question files of `folder`; see FolderListing.
  virtual FolderListing list_question_files(const Path& folder) const = 0;

  // Hands the content of the regular file at `path` (after following links) to `sink`, as it was
  // when opened: a file that another program keeps appending to cannot keep the reader going.
  // The file is shared with readers but not with writers: where the system can tell, a file
  // open for writing is `in_use`, and writers wait until the read is done. Never blocks: FIFOs
  // and devices are refused before anything is read.
  virtual ReadResult read_file(const Path& path, ReadSink& sink) const = 0;

  // Makes `folder` the process's current directory; a failure changes nothing.
  virtual void change_directory(const Path& folder) const = 0;
};

class PosixSystemCalls;

class PosixFileServices : public FileServices {
 public:
  // With the system's own calls, or with `calls` in their place (see system_calls_posix.h).
  PosixFileServices();
  explicit PosixFileServices(const PosixSystemCalls& calls);

  Path run_directory() const override;
  FolderListing list_question_files(const Path& folder) const override;
  ReadResult read_file(const Path& path, ReadSink& sink) const override;
  // Reads a file that the caller has opened (read-only, without waiting) as read_file does.
  ReadResult read_open_file(int file, ReadSink& sink) const;
  // Reads it likewise under a read lease the caller has taken (take_read_lease) and releases
  // itself, or without one where none was granted.
  ReadResult read_leased_file(int file, ReadSink& sink) const;
  void change_directory(const Path& folder) const override;

 private:
  const PosixSystemCalls* calls_;
};

// A read lease on a file opened read-only, where the system grants one: Linux does for the
// file's owner (or a process with CAP_LEASE) on local file systems, and only while no process
// has the file open for writing. While it is held, a program that opens the file for writing or
// truncates it waits until the lease is released, or until the system's lease-break time passes.
// A network share (NFS, SMB) refuses a lease as if the file were open for writing whenever its
// server has not handed this machine the file, which says nothing of writers: there a refused
// lease is `not_granted`, and the file is read as on any file system without leases.
enum class ReadLease {
  held,
  in_use,       // refused: some process has the file open for writing
  not_granted,  // refused for another reason: another's file, a file system without leases
};
ReadLease take_read_lease(int file);
ReadLease take_read_lease(int file, const PosixSystemCalls& calls);
void release_read_lease(int file);

// The question folder of a run directory.
Path question_folder(const Path& run_directory);

// The part of `path` before its last '/'; empty for a file in the root folder.
Path parent_folder(const Path& path);

// True for names ending in ".txt" in any letter case.
bool is_question_file_name(std::string_view name);

// The largest file that is read as a question file. A question is six lines, so a file beyond
// this is not one; reading it whole (or a sparse file of many gigabytes) could exhaust memory.
inline constexpr std::int64_t kLargestQuestionFile = std::int64_t{256} * 1024 * 1024;

}  // namespace quiz
