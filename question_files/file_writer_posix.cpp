// FileWriter on POSIX: a folder is opened once and every file in it is reached with the *at
// calls relative to that descriptor.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "question_files/file_writer.h"

namespace quiz::question_files {
namespace {

int result_of(int status) { return status == 0 ? 0 : errno; }

long long nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStatus status_of(const struct stat& status) {
  return {{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
           nanoseconds(status.st_ctim)},
          {status.st_mode & 07777u, status.st_uid, status.st_gid},
          S_ISREG(status.st_mode)};
}

// The names of the extended attributes of `file`; none where the file system keeps none.
std::optional<std::vector<std::string>> extended_attribute_names(int file, int& error) {
  for (;;) {
    const ssize_t size = flistxattr(file, nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return std::vector<std::string>{};
    if (size < 0) break;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = flistxattr(file, list.data(), list.size());
    if (listed < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (listed < 0) break;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
      names.emplace_back(list.c_str() + at);
      at += names.back().size() + 1;
    }
    return names;
  }
  error = errno;
  return std::nullopt;
}

int copy_extended_attribute(int from, int to, const std::string& name) {
  for (;;) {
    const ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return errno;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
    if (got < 0) return errno;
    return result_of(fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0));
  }
}

std::optional<std::string> read_link(int folder, const std::string& name, int& error) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      error = errno;
      return std::nullopt;
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The names along `path`, without empty ones and ".", which lead nowhere.
void push_names(std::deque<std::string>& names, std::string_view path) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    if (!name.empty() && name != ".") found.emplace_back(name);
    at = end + 1;
  }
  names.insert(names.begin(), found.begin(), found.end());
}

// The kernel's protected_symlinks rule, and stricter: a link is followed only when this user or
// root made it, and in a folder that everyone may write and whose sticky bit keeps each user's
// names their own, only when the link's owner is this user or the folder's.
bool may_follow(int folder, const struct stat& link) {
  struct stat where {};
  if (fstat(folder, &where) != 0) return false;
  const uid_t me = geteuid();
  if (link.st_uid != me && link.st_uid != 0) return false;
  const bool shared = (where.st_mode & S_ISVTX) != 0 && (where.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == me || link.st_uid == where.st_uid;
}

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

std::string joined(const std::string& path, const std::string& name) {
  return path.empty() || path.ends_with('/') ? path + name : path + "/" + name;
}

// Opens the folder that `path` names, one name at a time from / or the current folder, each
// without following a link, so that only links may_follow allows are followed.
FileWriter::Opened walk_to_folder(const std::string& path, FolderLink last_link) {
  std::string walked = path.starts_with('/') ? "/" : "";
  int at = open(walked.empty() ? "." : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return {-1, errno};
  std::deque<std::string> names;
  push_names(names, path);
  int links = 0;
  auto fail = [&](int error, std::string link = {}) {
    ::close(at);
    return FileWriter::Opened{-1, error, std::move(link)};
  };
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next >= 0) {
      ::close(at);
      at = next;
      walked = joined(walked, name);
      continue;
    }
    const int error = errno;
    // The link itself is opened, so that its owner and its target are read from one and the
    // same link, though another may take its name meanwhile.
    const int link = error == ENOTDIR || error == ELOOP
                         ? openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    struct stat status {};
    const bool is_link = link >= 0 && fstat(link, &status) == 0 && S_ISLNK(status.st_mode);
    const bool allowed = is_link && may_follow(at, status);
    int read_error = 0;
    const std::optional<std::string> target =
        allowed ? read_link(link, "", read_error) : std::nullopt;
    if (link >= 0) ::close(link);
    if (!is_link) return fail(error);
    if (names.empty() && last_link == FolderLink::refuse) return fail(ELOOP);
    if (!allowed) return fail(ELOOP, joined(walked, name));
    if (!target) return fail(read_error);
    if (++links > kMostLinks) return fail(ELOOP);
    push_names(names, *target);
    if (target->starts_with('/')) {
      ::close(at);
      at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (at < 0) return {-1, errno};
      walked = "/";
    }
  }
  // A folder that may be written but not read can still hold new files; it cannot be flushed.
  const int folder = openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 && errno == EACCES) return {at};
  if (folder < 0) return fail(errno);
  ::close(at);
  return {folder};
}

// A new file of a random temporary name in `folder`, created only if the name is free.
FileWriter::Temporary temporary_with_mode(int folder, mode_t mode) {
  for (;;) {
    std::string name = random_temporary_name();
    const int descriptor =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor >= 0) return {descriptor, std::move(name)};
    if (errno != EEXIST) return {-1, {}, errno};
  }
}

}  // namespace

int PosixFileWriter::make_folder(const std::string& path) {
  // Made in its parent, reached as open_folder reaches a folder.
  std::string folder = path;
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
  if (name.empty() || name == "." || name == "..") return EEXIST;  // "/" and the like
  const Opened opened = walk_to_folder(parent, FolderLink::follow);
  if (opened.error != 0) return opened.error;
  const int made = result_of(mkdirat(opened.handle, name.c_str(), 0777));
  ::close(opened.handle);
  return made;
}

std::optional<FileStatus> PosixFileWriter::status_at(Handle folder, const std::string& name,
                                                     int& error) {
  struct stat status {};
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return std::nullopt;
  }
  return status_of(status);
}

std::optional<FileStatus> PosixFileWriter::status(Handle file, int& error) {
  struct stat status {};
  if (fstat(file, &status) != 0) {
    error = errno;
    return std::nullopt;
  }
  return status_of(status);
}

std::vector<std::string> PosixFileWriter::names_in(Handle folder, std::string_view prefix,
                                                   int& error) {
  std::vector<std::string> names;
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);  // closedir closes the copy, not `folder`
  DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    error = errno;
    if (copy >= 0) ::close(copy);
    return names;
  }
  rewinddir(listing);
  // readdir ends the listing with nullptr both at its end and on a failure, which only errno tells
  // apart: a folder that could not be read whole is not taken for a shorter one.
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
  }
  if (errno != 0) {
    error = errno;
    names.clear();
  }
  closedir(listing);
  return names;
}

std::optional<std::string> PosixFileWriter::link_target(Handle folder, const std::string& name,
                                                        int& error) {
  return read_link(folder, name, error);
}

FileAttributes PosixFileWriter::new_file_attributes() {
  const mode_t mask = umask(0);
  umask(mask);
  return {0666u & ~mask, geteuid(), getegid()};
}

FileWriter::Opened PosixFileWriter::open_folder(const std::string& path, FolderLink link) {
  return walk_to_folder(path, link);
}

FileWriter::Opened PosixFileWriter::open_file(Handle folder, const std::string& name) {
  const int descriptor =
      openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  return {descriptor, descriptor < 0 ? errno : 0};
}

ReadResult PosixFileWriter::read(Handle file, ReadSink& sink) {
  const ReadLease lease = take_read_lease(file);
  if (lease == ReadLease::in_use) return ReadResult::in_use;
  if (lease == ReadLease::held) leased_.insert(file);
  return PosixFileServices().read_leased_file(file, sink);
}

FileWriter::Lease PosixFileWriter::lease(Handle file, int& error) {
  if (!leased_.contains(file)) return Lease::none;
  // A writer's open counts the file as open for writing before it breaks the lease, so taking
  // the lease again fails (EAGAIN) for a writer that is still on its way to the lease as well.
  const int held = fcntl(file, F_GETLEASE);
  if (held >= 0 && held != F_RDLCK) return Lease::broken;
  if (held >= 0 && fcntl(file, F_SETLEASE, F_RDLCK) == 0) return Lease::held;
  if (held >= 0 && errno == EAGAIN) return Lease::broken;
  error = errno;
  return Lease::unknown;
}

void PosixFileWriter::release_lease(Handle file) {
  if (leased_.erase(file) > 0) release_read_lease(file);
}

FileWriter::Temporary PosixFileWriter::create_temporary(Handle folder) {
  return temporary_with_mode(folder, 0600);
}

// The kernel takes the umask, or the folder's default access list, from 0666 as for any new
// file, so that no change of mode is needed once it is written.
FileWriter::Temporary PosixFileWriter::create_new_file_temporary(Handle folder) {
  return temporary_with_mode(folder, 0666);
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

int PosixFileWriter::keep_owner(Handle file, const FileAttributes& attributes) {
  // A new file is already its maker's; only root may give one away.
  if (attributes.owner == geteuid() && attributes.group == getegid()) return 0;
  return result_of(fchown(file, attributes.owner, attributes.group));
}

int PosixFileWriter::keep_attributes(Handle file, const FileAttributes& attributes) {
  // A file system without permissions (FAT through FUSE) may refuse any change of mode, even to
  // the bits it shows every file with: where they are there already, nothing is asked of it.
  struct stat now {};
  if (fstat(file, &now) == 0 && (now.st_mode & 07777u) == (attributes.mode & 07777u)) return 0;
  return result_of(fchmod(file, attributes.mode & 07777u));
}

int PosixFileWriter::copy_extended_attributes(Handle from, Handle to) {
  int error = 0;
  const auto wanted = extended_attribute_names(from, error);
  if (!wanted) return error;
  // The new file may have inherited some (a folder's default access control list): those the
  // old file did not have go, so that nobody gains access by the change.
  const auto inherited = extended_attribute_names(to, error);
  if (!inherited) return error;
  const std::set<std::string> kept(wanted->begin(), wanted->end());
  for (const std::string& name : *inherited) {
    if (!kept.contains(name) && fremovexattr(to, name.c_str()) != 0) return errno;
  }
  for (const std::string& name : *wanted) {
    if (const int failed = copy_extended_attribute(from, to, name)) return failed;
  }
  return 0;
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

int PosixFileWriter::close(Handle handle) {
  release_lease(handle);
  return result_of(::close(handle));
}

int PosixFileWriter::replace(Handle folder, const std::string& from, const std::string& to) {
  return result_of(renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileWriter::place(Handle folder, const std::string& from, const std::string& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails just as well on a taken name.
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    return result_of(unlinkat(folder, from.c_str(), 0));
  }
  // Nor hard links (EPERM, as exFAT and NTFS through FUSE answer): the name is looked at, and
  // taken by a plain rename while it is free. A copy would need room for a second file and, cut
  // short by a full disk or a kill, would leave part of a file under the name.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  struct stat taken {};
  if (fstatat(folder, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return result_of(renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileWriter::exchange(Handle folder, const std::string& first, const std::string& second) {
  return result_of(renameat2(folder, first.c_str(), folder, second.c_str(), RENAME_EXCHANGE));
}

int PosixFileWriter::remove(Handle folder, const std::string& name) {
  return result_of(unlinkat(folder, name.c_str(), 0));
}

}  // namespace quiz::question_files
