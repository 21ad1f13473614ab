#include "question_bank/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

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

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string question_folder(const std::string& run_directory) { return run_directory + "/文本"; }

std::string parent_folder(const std::string& path) {
  std::size_t last_slash = path.rfind('/');
  return last_slash == std::string::npos ? std::string{} : path.substr(0, last_slash);
}

bool is_question_file_name(std::string_view name) {
  constexpr std::string_view extension = ".txt";
  if (name.size() < extension.size()) return false;
  std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (ascii_lower(tail[i]) != extension[i]) return false;
  }
  return true;
}

namespace {

// Reads up to `size` bytes; -1 when reading fails, fewer when the file ends first.
ssize_t read_some(int file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t count = read(file, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

ListResult list_failure(int error) {
  if (error == ENOENT) return ListResult::missing;
  if (error == ENOTDIR) return ListResult::not_a_folder;
  return ListResult::cannot_open;
}

}  // namespace

FolderListing PosixFileServices::list_question_files(const std::string& folder) const {
  FolderListing listing;
  std::unique_ptr<DIR, FolderCloser> entries(opendir(folder.c_str()));
  if (!entries) return {list_failure(errno)};
  while (const dirent* entry = readdir(entries.get())) {
    if (is_question_file_name(entry->d_name) && is_regular_file(entries.get(), *entry)) {
      listing.names.append(entry->d_name);
    }
  }
  return listing;
}

ReadResult PosixFileServices::read_file(const std::string& path, ByteSink& sink) const {
  if (path.empty()) return ReadResult::missing;
  // Opened without blocking: a FIFO or a device could keep the quiz waiting.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return errno == ENOENT ? ReadResult::missing : ReadResult::cannot_open;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return ReadResult::cannot_open;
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
    ssize_t count = read_some(file.get(), piece, std::min(sizeof piece, size - filled));
    if (count < 0) return ReadResult::read_failed;
    if (count == 0) break;  // the file was cut short meanwhile
    sink.take(std::string_view(piece, static_cast<std::size_t>(count)));
    filled += static_cast<std::size_t>(count);
  }
  return ReadResult::complete;
}

std::string PosixFileServices::run_directory() const {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return parent_folder(std::string(buffer.data(), static_cast<std::size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

void PosixFileServices::change_directory(const std::string& folder) const {
  [[maybe_unused]] int ignored = chdir(folder.c_str());
}

}  // namespace quiz
