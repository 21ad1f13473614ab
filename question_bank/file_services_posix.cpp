#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

#include "question_bank/file_services.h"
#include "question_bank/system_calls_posix.h"

namespace quiz {
namespace {

class FileDescriptor final {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

// readdir usually says what an entry is; only links and file systems that do not say need a
// stat, which follows the link.
bool is_regular_file(DIR* folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  return fstatat(dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// A read lease for as long as the file is read, so that a question that another program is
// still saving is not read half-saved. Without a lease for other reasons (another owner's file,
// a file system without leases) the file is read all the same.
class LeaseForTheRead final {
 public:
  LeaseForTheRead(int file, const PosixSystemCalls& calls)
      : file_(file), taken_(take_read_lease(file, calls)) {}
  LeaseForTheRead(const LeaseForTheRead&) = delete;
  LeaseForTheRead& operator=(const LeaseForTheRead&) = delete;
  ~LeaseForTheRead() {
    if (taken_ == ReadLease::held) release_read_lease(file_);
  }

  ReadLease taken() const { return taken_; }

 private:
  int file_;
  ReadLease taken_;
};

// Reads up to `size` bytes; -1 when reading fails, fewer when the file ends first.
ssize_t read_some(int file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t count = read(file, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

ReadResult open_failure(int error) {
  if (error == ENOENT) return ReadResult::missing;
  // Opening without waiting fails so while another program holds a write lease on the file.
  if (error == EWOULDBLOCK) return ReadResult::in_use;
  return ReadResult::cannot_open;
}

ListResult list_failure(int error) {
  if (error == ENOENT) return ListResult::missing;
  if (error == ENOTDIR) return ListResult::not_a_folder;
  return ListResult::cannot_open;
}

// The network file systems whose servers decide a lease: NFS (version 4) and SMB refuse one with
// EAGAIN whenever the server has not delegated the file to this machine, writer or none.
bool on_network_share(int file, const PosixSystemCalls& calls) {
  switch (static_cast<unsigned long>(calls.file_system_type(file))) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

PosixFileServices::PosixFileServices() : calls_(&system_calls()) {}

PosixFileServices::PosixFileServices(const PosixSystemCalls& calls) : calls_(&calls) {}

FolderListing PosixFileServices::list_question_files(const Path& folder) const {
  FolderListing listing;
  std::unique_ptr<DIR, FolderCloser> entries(opendir(folder.native().c_str()));
  if (!entries) return {list_failure(errno)};
  int error = 0;
  while (const dirent* entry = calls_->next_entry(entries.get(), error)) {
    if (is_question_file_name(entry->d_name) && is_regular_file(entries.get(), *entry)) {
      listing.names.append(Path{entry->d_name});
    }
  }
  // The names read so far are not the folder's: given as they are, its other files would
  // silently never be drawn or checked.
  if (error != 0) return {ListResult::read_failed};
  return listing;
}

ReadResult PosixFileServices::read_file(const Path& path, ReadSink& sink) const {
  if (path.empty()) return ReadResult::missing;
  // Opened without blocking: a FIFO or a device could keep the quiz waiting.
  FileDescriptor file(open(path.native().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return open_failure(errno);
  return read_open_file(file.get(), sink);
}

ReadResult PosixFileServices::read_open_file(int file, ReadSink& sink) const {
  const LeaseForTheRead lease(file, *calls_);
  if (lease.taken() == ReadLease::in_use) return ReadResult::in_use;
  return read_leased_file(file, sink);
}

ReadResult PosixFileServices::read_leased_file(int file, ReadSink& sink) const {
  struct stat status {};
  if (fstat(file, &status) != 0) return ReadResult::cannot_open;
  if (S_ISDIR(status.st_mode)) return ReadResult::folder;
  if (!S_ISREG(status.st_mode)) return ReadResult::not_regular;
  if (status.st_size > kLargestQuestionFile) return ReadResult::too_large;
  // Read the size the file had when it was opened: a file that another program keeps appending
  // to cannot keep the quiz reading forever.
  const auto size = static_cast<std::size_t>(status.st_size);
  sink.expect(size);
  // Small enough to stay in the cache between the read and its use.
  char piece[64 * 1024];
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t count = read_some(file, piece, std::min(sizeof piece, size - filled));
    if (count < 0) return ReadResult::read_failed;
    if (count == 0) break;  // the file was cut short meanwhile
    sink.take(std::string_view(piece, static_cast<std::size_t>(count)));
    filled += static_cast<std::size_t>(count);
  }
  return ReadResult::complete;
}

ReadLease take_read_lease(int file) { return take_read_lease(file, system_calls()); }

ReadLease take_read_lease([[maybe_unused]] int file,
                          [[maybe_unused]] const PosixSystemCalls& calls) {
#ifdef F_SETLEASE
  // A writer that waits for the lease makes the system signal its holder, with SIGIO unless told
  // otherwise, and SIGIO ends a process that does not handle it. Holders look at the lease
  // themselves or release it soon anyway, so the notice goes to SIGURG, which is ignored unless
  // handled.
  if (fcntl(file, F_SETSIG, SIGURG) != 0) return ReadLease::not_granted;
  const int refusal = calls.set_lease(file, F_RDLCK);
  if (refusal == 0) return ReadLease::held;
  if (refusal != EAGAIN || on_network_share(file, calls)) return ReadLease::not_granted;
  return ReadLease::in_use;
#else
  return ReadLease::not_granted;
#endif
}

void release_read_lease(int file) {
#ifdef F_SETLEASE
  fcntl(file, F_SETLEASE, F_UNLCK);
#endif
}

Path PosixFileServices::run_directory() const {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return parent_folder(Path{std::string(buffer.data(), static_cast<std::size_t>(length))});
    }
    buffer.resize(buffer.size() * 2);
  }
}

void PosixFileServices::change_directory(const Path& folder) const {
  [[maybe_unused]] int ignored = chdir(folder.native().c_str());
}

}  // namespace quiz
