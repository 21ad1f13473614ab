#include "quiz_check/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "question_bank/file_services.h"

namespace quiz::check {
namespace {

WriteResult failed(WriteFailure step) { return {step, errno}; }

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const std::string folder = parent_folder(path);
  if (path.find('/') == std::string::npos) return ".";
  return folder.empty() ? "/" : folder;
}

// A rename is on the disk only once its folder is: flushed, as far as the file system allows.
void flush_folder(const std::string& path) {
  const int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the old one's owner and group. Only root may give a file away; for anyone
// else the new file stays theirs, like any file they make.
void take_owner(int descriptor, const struct stat& owner) {
  if (owner.st_uid == geteuid() && owner.st_gid == getegid()) return;
  const int refused = fchown(descriptor, owner.st_uid, owner.st_gid);
  static_cast<void>(refused);
}

// Writes `bytes` to a new temporary file beside `path` with the permission bits `mode` (and the
// owner of `owner_from`, when given and allowed), flushes it and renames it to `path`. The
// temporary file is removed on every failure.
WriteResult write_and_rename(const std::string& path, std::string_view bytes, mode_t mode,
                             const struct stat* owner_from) {
  std::string temporary = folder_of(path) + "/.quiz-write-XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return failed(WriteFailure::create);
  WriteResult result;
  if (owner_from != nullptr) take_owner(descriptor, *owner_from);
  if (!write_all(descriptor, bytes)) {
    result = failed(WriteFailure::write);
  } else if (fchmod(descriptor, mode & 07777) != 0 || fsync(descriptor) != 0) {
    result = failed(WriteFailure::flush);
  }
  if (close(descriptor) != 0 && result.ok()) result = failed(WriteFailure::flush);
  if (result.ok() && rename(temporary.c_str(), path.c_str()) != 0) {
    result = failed(WriteFailure::rename);
  }
  if (!result.ok()) {
    unlink(temporary.c_str());
    return result;
  }
  flush_folder(path);
  return result;
}

WriteResult create_exclusively(const std::string& path, std::string_view bytes) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return failed(errno == EEXIST ? WriteFailure::exists : WriteFailure::create);
  WriteResult result;
  if (!write_all(descriptor, bytes)) {
    result = failed(WriteFailure::write);
  } else if (fsync(descriptor) != 0) {
    result = failed(WriteFailure::flush);
  }
  if (close(descriptor) != 0 && result.ok()) result = failed(WriteFailure::flush);
  if (!result.ok()) {
    unlink(path.c_str());
    return result;
  }
  flush_folder(path);
  return result;
}

}  // namespace

std::string backup_path(const std::string& path) { return path + ".bak"; }

WriteResult replace_file(const std::string& path, std::string_view old_bytes,
                         std::string_view new_bytes, Backup backup) {
  // Renaming over a link would replace the link; the file it points to is the one meant.
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return failed(WriteFailure::not_found);
  const std::string target = resolved;
  struct stat status {};
  if (stat(target.c_str(), &status) != 0) return failed(WriteFailure::not_found);
  if (backup == Backup::keep) {
    WriteResult saved = write_and_rename(backup_path(target), old_bytes, status.st_mode, &status);
    if (!saved.ok()) return {WriteFailure::backup, saved.error};
  }
  return write_and_rename(target, new_bytes, status.st_mode, &status);
}

WriteResult create_file(const std::string& path, std::string_view bytes, Overwrite overwrite) {
  if (overwrite == Overwrite::no) return create_exclusively(path, bytes);
  return write_and_rename(path, bytes, new_file_mode(), nullptr);
}

}  // namespace quiz::check
