// FileWriter on POSIX: a folder is opened once and every file in it is reached with the *at
// calls relative to that descriptor.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "question_files/file_writer.h"

namespace quiz::question_files {
namespace {

int result_of(int status) { return status == 0 ? 0 : errno; }

std::string random_suffix() {
  static std::mt19937 generator{std::random_device{}()};
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

}  // namespace

int PosixFileWriter::make_folder(const std::string& path) {
  return result_of(mkdir(path.c_str(), 0777));
}

std::optional<std::string> PosixFileWriter::resolve(const std::string& path, int& error) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    error = errno;
    return std::nullopt;
  }
  return std::string(resolved);
}

std::optional<FileAttributes> PosixFileWriter::attributes(Handle folder, const std::string& name,
                                                          int& error) {
  struct stat status {};
  if (fstatat(folder, name.c_str(), &status, 0) != 0) {
    error = errno;
    return std::nullopt;
  }
  return FileAttributes{status.st_mode & 07777u, status.st_uid, status.st_gid};
}

FileAttributes PosixFileWriter::new_file_attributes() {
  const mode_t mask = umask(0);
  umask(mask);
  return {0666u & ~mask, geteuid(), getegid()};
}

FileWriter::Opened PosixFileWriter::open_folder(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read can still hold new files; it cannot be flushed.
  if (descriptor < 0 && errno == EACCES) {
    descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return {descriptor, descriptor < 0 ? errno : 0};
}

FileWriter::Temporary PosixFileWriter::create_temporary(Handle folder) {
  for (;;) {
    std::string name = ".quiz-write-" + random_suffix();
    const int descriptor =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0) return {descriptor, std::move(name)};
    if (errno != EEXIST) return {-1, {}, errno};
  }
}

int PosixFileWriter::write(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int PosixFileWriter::keep_attributes(Handle file, const FileAttributes& attributes) {
  // Only root may give a file away; for anyone else the new file stays theirs, like any file
  // they make, so a refusal here is no failure.
  if (attributes.owner != geteuid() || attributes.group != getegid()) {
    const int refused = fchown(file, attributes.owner, attributes.group);
    static_cast<void>(refused);
  }
  return result_of(fchmod(file, attributes.mode & 07777u));
}

int PosixFileWriter::sync_file(Handle file) { return result_of(fsync(file)); }

int PosixFileWriter::sync_folder(Handle folder) {
  const int flags = fcntl(folder, F_GETFL);
  if (flags >= 0 && (flags & O_PATH) != 0) return 0;  // opened without read access, see above
  return result_of(fsync(folder));
}

int PosixFileWriter::sync_file_system(Handle folder) {
  const int flags = fcntl(folder, F_GETFL);
  if (flags >= 0 && (flags & O_PATH) != 0) {
    sync();  // syncfs refuses a folder opened without read access (see above); sync does all
    return 0;
  }
  return result_of(syncfs(folder));
}

int PosixFileWriter::close(Handle handle) { return result_of(::close(handle)); }

int PosixFileWriter::replace(Handle folder, const std::string& from, const std::string& to) {
  return result_of(renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileWriter::place(Handle folder, const std::string& from, const std::string& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails just as well on a taken name.
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  return result_of(unlinkat(folder, from.c_str(), 0));
}

int PosixFileWriter::remove(Handle folder, const std::string& name) {
  return result_of(unlinkat(folder, name.c_str(), 0));
}

}  // namespace quiz::question_files
