// FileWriter on Windows: a folder is walked to once and held open, and every file in it is
// reached by the folder's path and the file's plain name, checked first (see file_writer.h).

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "question_bank/file_services_win32.h"
#include "question_bank/win32_handles.h"
#include "question_files/file_writer.h"
#include "support/wide_string.h"

namespace quiz::question_files {
namespace {

// Windows' errors, as the errno values that the messages explain and the callers tell apart: a
// full disk, a write-protected medium, a file in use, a name the file system refuses (which
// quiz-import skips rather than stopping), a medium that went away.
struct ErrorMapping {
  DWORD windows;
  int posix;
};
constexpr ErrorMapping kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_DIRECTORY, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    {ERROR_INVALID_FUNCTION, EOPNOTSUPP},
    {ERROR_DEV_NOT_EXIST, EIO},
    {ERROR_NOT_READY, EIO},
    {ERROR_DEVICE_NOT_CONNECTED, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_IO_DEVICE, EIO},
    {ERROR_CRC, EIO},
    {ERROR_NETNAME_DELETED, EIO},
    {ERROR_UNEXP_NET_ERR, EIO},
};

// EIO for any other failure: something went wrong with the medium or the system.
int errno_of(DWORD error) {
  const auto* found =
      std::find_if(std::begin(kErrors), std::end(kErrors),
                   [error](const ErrorMapping& row) { return row.windows == error; });
  return found == std::end(kErrors) ? EIO : found->posix;
}

int last_error() { return errno_of(GetLastError()); }

int result_of(BOOL succeeded) { return succeeded ? 0 : last_error(); }

// The longest path Windows 7 takes without the \\?\ prefix, which would also let through names
// that no other program can open; one less than MAX_PATH for the terminating zero. A folder
// keeps room for an 8.3 name, as CreateDirectoryW requires.
constexpr std::size_t kLongestFilePath = MAX_PATH - 1;
constexpr std::size_t kLongestFolderPath = MAX_PATH - 12;

// The names Windows takes for a device in any folder, whatever follows their first dot.
bool is_device_name(std::wstring_view name) {
  std::wstring_view base = name.substr(0, name.find(L'.'));
  while (base.ends_with(L' ')) base.remove_suffix(1);
  std::wstring upper(base);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; });
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
         upper[3] >= L'1' && upper[3] <= L'9';
}

// A plain name that Windows keeps as it is: not a device, no separator or wildcard, no stream
// (a colon), and no dot or space at its end, which Windows would silently drop.
bool is_plain_name(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  if (name.ends_with(L'.') || name.ends_with(L' ')) return false;
  const bool forbidden = std::any_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
  });
  return !forbidden && !is_device_name(name);
}

std::wstring joined(const std::wstring& folder, std::wstring_view name) {
  return folder.ends_with(L'\\') ? folder + std::wstring(name)
                                 : folder + L'\\' + std::wstring(name);
}

long long nanoseconds(LARGE_INTEGER time) { return time.QuadPart * 100; }

bool is_link(const FILE_ATTRIBUTE_TAG_INFO& tag) {
  // Symbolic links, junctions and mount points lead elsewhere; other reparse points (a cloud
  // file, a deduplicated one) are the file itself.
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

std::optional<FILE_ATTRIBUTE_TAG_INFO> attribute_tag(HANDLE handle, int& error) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return tag;
  error = last_error();
  return std::nullopt;
}

std::optional<FileStatus> status_of(HANDLE handle, int& error) {
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandle(handle, &information) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    error = last_error();
    return std::nullopt;
  }
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = attribute_tag(handle, error);
  if (!tag) return std::nullopt;
  const bool read_only = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  FileStatus status;
  status.identity = {
      information.dwVolumeSerialNumber,
      (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
          information.nFileIndexLow,
      (static_cast<long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
      nanoseconds(basic.LastWriteTime), nanoseconds(basic.ChangeTime)};
  status.attributes = {read_only ? 0444u : 0666u, 0, 0};
  status.regular = !folder && !is_link(*tag) && GetFileType(handle) == FILE_TYPE_DISK;
  return status;
}

// Opens whatever is at `path` itself, never what a link there leads to.
HANDLE open_entry(const std::wstring& path, DWORD access, DWORD sharing) {
  return CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder on the way is held so: listed, which makes its sharing count, and never shared with
// a program that would rename or remove it.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The full form of `path`, '/' read as '\', "." and ".." taken away as Windows takes them.
std::optional<std::wstring> full_path(const std::string& path, int& error) {
  std::wstring wide = utf16_from_utf8(path.empty() ? "." : path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // Device paths (\\.\, \\?\) reach past the checks made on names here.
  if (wide.starts_with(L"\\\\.\\") || wide.starts_with(L"\\\\?\\")) {
    error = EINVAL;
    return std::nullopt;
  }
  // "C:" alone would name the drive's current folder, not its root.
  if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      error = last_error();
      return std::nullopt;
    }
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// How much of a full path is its root: "C:\" or "\\server\share\".
std::size_t root_length(const std::wstring& full) {
  if (!full.starts_with(L"\\\\")) return std::min<std::size_t>(3, full.size());
  const std::size_t server_end = full.find(L'\\', 2);
  const std::size_t share_end =
      server_end == std::wstring::npos ? std::wstring::npos : full.find(L'\\', server_end + 1);
  return share_end == std::wstring::npos ? full.size() : share_end + 1;
}

// The folder at `path`, opened one part at a time from its root, each part held until the next
// is open so that none can be swapped for a link meanwhile.
struct Walked {
  UniqueFile folder{};
  std::wstring path{};
  int error{};
  std::string refused_link{};
};

Walked walk_to_folder(const std::string& path, FolderLink last_link) {
  Walked walked;
  const std::optional<std::wstring> full = full_path(path, walked.error);
  if (!full) return walked;
  const std::size_t root = root_length(*full);
  walked.path = full->substr(0, root);
  walked.folder.reset(open_entry(walked.path, kFolderAccess, kFolderSharing));
  if (!walked.folder) {
    walked.error = last_error();
    return walked;
  }
  for (std::size_t at = root; at < full->size();) {
    const std::size_t end = std::min(full->find(L'\\', at), full->size());
    const std::wstring_view name = std::wstring_view(*full).substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    walked.path = joined(walked.path, name);
    UniqueFile next(open_entry(walked.path, kFolderAccess, kFolderSharing));
    if (!next) {
      walked.error = last_error();
      // A part that may not be listed is looked at alone: a link is refused as one below,
      // anything else fails as it did.
      next.reset(open_entry(walked.path, FILE_READ_ATTRIBUTES, kShareAll));
    }
    const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag =
        next ? attribute_tag(next.get(), walked.error) : std::nullopt;
    if (!tag) return walked;
    if (is_link(*tag)) {
      walked.error = ELOOP;
      const bool last = at >= full->size();
      if (!last || last_link == FolderLink::follow) {
        walked.refused_link = utf8_from_utf16(walked.path).value_or(std::string{});
      }
      return walked;
    }
    if ((tag->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) walked.error = ENOTDIR;
    if (walked.error != 0) return walked;
    walked.folder = std::move(next);
  }
  return walked;
}

struct DeviceAnswer {
  std::vector<unsigned char> bytes;
  int error{};
};

// The reparse data of the link at `path`.
DeviceAnswer reparse_data(const std::wstring& path) {
  const UniqueFile link(open_entry(path, FILE_READ_ATTRIBUTES, kShareAll));
  if (!link) return {{}, last_error()};
  std::vector<unsigned char> bytes(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, bytes.data(),
                       static_cast<DWORD>(bytes.size()), &size, nullptr)) {
    return {{}, last_error()};
  }
  bytes.resize(size);
  return {std::move(bytes), 0};
}

// The printed target of a symbolic link or junction, read from the layout of its reparse data:
// a tag, lengths, the two names' offsets and lengths (in bytes), and for a symbolic link flags,
// then the names.
std::optional<std::wstring> printed_target(const std::vector<unsigned char>& data) {
  auto number = [&](std::size_t at, std::size_t size) -> std::optional<unsigned long> {
    if (at + size > data.size()) return std::nullopt;
    unsigned long value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= static_cast<unsigned long>(data[at + i]) << (8 * i);
    return value;
  };
  const std::optional<unsigned long> tag = number(0, 4);
  if (!tag || (*tag != IO_REPARSE_TAG_SYMLINK && *tag != IO_REPARSE_TAG_MOUNT_POINT)) {
    return std::nullopt;
  }
  const std::size_t names = *tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
  const std::optional<unsigned long> offset = number(12, 2);
  const std::optional<unsigned long> length = number(14, 2);
  if (!offset || !length || names + *offset + *length > data.size()) return std::nullopt;
  std::wstring target(*length / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), data.data() + names + *offset, target.size() * sizeof(wchar_t));
  return target;
}

}  // namespace

Win32FileWriter::~Win32FileWriter() {
  for (auto& [handle, open] : open_) CloseHandle(open.handle);
}

FileWriter::Handle Win32FileWriter::keep(void* handle, std::wstring path, Kind kind) {
  const Handle kept = next_handle_++;
  open_.emplace(kept, Open{handle, std::move(path), kind});
  return kept;
}

Win32FileWriter::Open* Win32FileWriter::find(Handle handle) {
  const auto found = open_.find(handle);
  return found == open_.end() ? nullptr : &found->second;
}

std::optional<std::wstring> Win32FileWriter::path_in(Handle folder, const std::string& name,
                                                     int& error) {
  const Open* open = find(folder);
  const std::wstring wide = utf16_from_utf8(name);
  if (open == nullptr || open->kind != Kind::folder) {
    error = EBADF;
  } else if (!is_plain_name(wide)) {
    error = EINVAL;
  } else if (std::wstring path = joined(open->path, wide); path.size() > kLongestFilePath) {
    error = ENAMETOOLONG;
  } else {
    return path;
  }
  return std::nullopt;
}

int Win32FileWriter::make_folder(const std::string& path) {
  std::string folder = path;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
  if (name.empty() || name.ends_with(':')) return EEXIST;  // "C:/", "C:" and the like
  const Opened opened = open_folder(parent, FolderLink::follow);
  if (opened.error != 0) return opened.error;
  int error = 0;
  const std::optional<std::wstring> made = path_in(opened.handle, name, error);
  if (made && made->size() > kLongestFolderPath) error = ENAMETOOLONG;
  if (made && error == 0) error = result_of(CreateDirectoryW(made->c_str(), nullptr));
  close(opened.handle);
  return error;
}

std::optional<FileStatus> Win32FileWriter::status_at(Handle folder, const std::string& name,
                                                     int& error) {
  const std::optional<std::wstring> path = path_in(folder, name, error);
  if (!path) return std::nullopt;
  const UniqueFile entry(open_entry(*path, FILE_READ_ATTRIBUTES, kShareAll));
  if (!entry) {
    error = last_error();
    return std::nullopt;
  }
  return status_of(entry.get(), error);
}

std::optional<FileStatus> Win32FileWriter::status(Handle file, int& error) {
  const Open* open = find(file);
  if (open == nullptr) {
    error = EBADF;
    return std::nullopt;
  }
  return status_of(open->handle, error);
}

std::vector<std::string> Win32FileWriter::names_in(Handle folder, std::string_view prefix,
                                                   int& error) {
  std::vector<std::string> names;
  const Open* open = find(folder);
  if (open == nullptr || open->kind != Kind::folder) {
    error = EBADF;
    return names;
  }
  WIN32_FIND_DATAW entry{};
  const UniqueSearch search(FindFirstFileExW(joined(open->path, L"*").c_str(), FindExInfoBasic,
                                             &entry, FindExSearchNameMatch, nullptr, 0));
  if (!search) {
    error = last_error();
    return names;
  }
  do {
    const std::optional<std::string> name = utf8_from_utf16(entry.cFileName);
    if (name && name->starts_with(prefix) && *name != "." && *name != "..") {
      names.push_back(*name);
    }
  } while (FindNextFileW(search.get(), &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) error = last_error();
  return names;
}

std::optional<std::string> Win32FileWriter::link_target(Handle folder, const std::string& name,
                                                        int& error) {
  const std::optional<std::wstring> path = path_in(folder, name, error);
  if (!path) return std::nullopt;
  const DeviceAnswer answer = reparse_data(*path);
  const std::optional<std::wstring> target =
      answer.error == 0 ? printed_target(answer.bytes) : std::nullopt;
  const std::optional<std::string> utf8 = target ? utf8_from_utf16(*target) : std::nullopt;
  // EINVAL: not a symbolic link or junction, as readlink says of what is no link.
  if (!utf8) error = answer.error != 0 ? answer.error : EINVAL;
  return utf8;
}

FileAttributes Win32FileWriter::new_file_attributes() { return {0666u, 0, 0}; }

FileWriter::Opened Win32FileWriter::open_folder(const std::string& path, FolderLink link) {
  Walked walked = walk_to_folder(path, link);
  if (walked.error != 0) return {-1, walked.error, std::move(walked.refused_link)};
  return {keep(walked.folder.release(), std::move(walked.path), Kind::folder)};
}

FileWriter::Opened Win32FileWriter::open_file(Handle folder, const std::string& name) {
  int error = 0;
  const std::optional<std::wstring> path = path_in(folder, name, error);
  if (!path) return {-1, error};
  // Shared with readers, and with a rename or removal (the writer's own, from the old name to
  // a backup name), but never with a writer.
  UniqueFile file(open_entry(*path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE));
  Kind kind = Kind::read;
  if (!file && GetLastError() == ERROR_SHARING_VIOLATION) {
    // Another program has it open for writing: opened only to be looked at, it reads as in use.
    file.reset(open_entry(*path, FILE_READ_ATTRIBUTES, kShareAll));
    kind = Kind::in_use;
  }
  if (!file) return {-1, last_error()};
  const std::optional<FILE_ATTRIBUTE_TAG_INFO> tag = attribute_tag(file.get(), error);
  if (!tag) return {-1, error};
  if (is_link(*tag)) return {-1, ELOOP};
  if ((tag->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {-1, EISDIR};
  return {keep(file.release(), *path, kind)};
}

ReadResult Win32FileWriter::read(Handle file, ReadSink& sink) {
  const Open* open = find(file);
  if (open == nullptr) return ReadResult::cannot_open;
  if (open->kind == Kind::in_use) return ReadResult::in_use;
  return Win32FileServices().read_open_file(open->handle, sink);
}

// The read file is held without sharing writing until it is closed: no writer can have begun.
FileWriter::Lease Win32FileWriter::lease(Handle file, int& /*error*/) {
  const Open* open = find(file);
  return open != nullptr && open->kind == Kind::read ? Lease::held : Lease::none;
}

// Nothing waits for the lease: another program's open for writing failed at once.
void Win32FileWriter::release_lease(Handle /*file*/) {}

FileWriter::Temporary Win32FileWriter::create_temporary(Handle folder) {
  for (;;) {
    std::string name = random_temporary_name();
    int error = 0;
    const std::optional<std::wstring> path = path_in(folder, name, error);
    if (!path) return {-1, {}, error};
    // The access to give it the old file's access control list and attributes. It takes the
    // folder's inherited access control list, as any new file there does; it is flushed when
    // closed (see close) unless sync_file flushed it already.
    const HANDLE file = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                    FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) return {keep(file, *path, Kind::written), std::move(name)};
    if (GetLastError() != ERROR_FILE_EXISTS) return {-1, {}, last_error()};
  }
}

// A new file takes its folder's inherited access list either way, and is not read-only.
FileWriter::Temporary Win32FileWriter::create_new_file_temporary(Handle folder) {
  return create_temporary(folder);
}

int Win32FileWriter::write(Handle file, std::string_view bytes) {
  Open* open = find(file);
  if (open == nullptr) return EBADF;
  open->unflushed = true;
  while (!bytes.empty()) {
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(open->handle, bytes.data(), wanted, &written, nullptr)) return last_error();
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(written);
  }
  return 0;
}

// A new file is its maker's; giving it another owner takes a privilege that a teacher's account
// lacks, and FileAttributes holds no Windows owner to give.
int Win32FileWriter::keep_owner(Handle file, const FileAttributes& /*attributes*/) {
  return find(file) != nullptr ? 0 : EBADF;
}

// Permission bits without any write bit are the read-only attribute.
int Win32FileWriter::keep_attributes(Handle file, const FileAttributes& attributes) {
  const Open* open = find(file);
  if (open == nullptr) return EBADF;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(open->handle, FileBasicInfo, &basic, sizeof basic)) {
    return last_error();
  }
  const bool read_only = (attributes.mode & 0222u) == 0;
  DWORD wanted = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (read_only) wanted |= FILE_ATTRIBUTE_READONLY;
  if (wanted == basic.FileAttributes) return 0;
  FILE_BASIC_INFO change{};  // zero times stay as they are
  change.FileAttributes = wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted;
  return result_of(SetFileInformationByHandle(open->handle, FileBasicInfo, &change, sizeof change));
}

// What ReplaceFileW would keep of the old file: its access control list (as explicit entries
// and whether it inherits), its attributes and its creation time.
int Win32FileWriter::copy_extended_attributes(Handle from, Handle to) {
  const Open* source = find(from);
  const Open* target = find(to);
  if (source == nullptr || target == nullptr) return EBADF;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD got = GetSecurityInfo(source->handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor);
  if (got != ERROR_SUCCESS) return errno_of(got);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  const SECURITY_INFORMATION inheritance = (control & SE_DACL_PROTECTED) != 0
                                               ? PROTECTED_DACL_SECURITY_INFORMATION
                                               : UNPROTECTED_DACL_SECURITY_INFORMATION;
  got = SetSecurityInfo(target->handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | inheritance,
                        nullptr, nullptr, list, nullptr);
  LocalFree(descriptor);
  if (got != ERROR_SUCCESS) return errno_of(got);
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(source->handle, FileBasicInfo, &basic, sizeof basic)) {
    return last_error();
  }
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO change{};  // zero times stay as they are
  change.CreationTime = basic.CreationTime;
  const DWORD attributes = basic.FileAttributes & kKept;
  change.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return result_of(
      SetFileInformationByHandle(target->handle, FileBasicInfo, &change, sizeof change));
}

int Win32FileWriter::sync_file(Handle file) {
  Open* open = find(file);
  if (open == nullptr) return EBADF;
  if (!FlushFileBuffers(open->handle)) return last_error();
  open->unflushed = false;
  return 0;
}

// NTFS records a rename in its journal; FAT has nothing to flush for a folder, and Windows
// flushes no folder handle.
int Win32FileWriter::sync_folder(Handle folder) { return find(folder) != nullptr ? 0 : EBADF; }

// Flushing a whole volume takes an administrator. Each file written is flushed when it is
// closed instead, so by now every one is on the disk.
int Win32FileWriter::sync_file_system(Handle folder) { return find(folder) != nullptr ? 0 : EBADF; }

int Win32FileWriter::close(Handle handle) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  const Open open = found->second;
  open_.erase(found);
  const int flushed = open.unflushed ? result_of(FlushFileBuffers(open.handle)) : 0;
  const int closed = result_of(CloseHandle(open.handle));
  return flushed != 0 ? flushed : closed;
}

int Win32FileWriter::replace(Handle folder, const std::string& from, const std::string& to) {
  int error = 0;
  const std::optional<std::wstring> source = path_in(folder, from, error);
  const std::optional<std::wstring> target = source ? path_in(folder, to, error) : std::nullopt;
  if (!target) return error;
  return result_of(MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING));
}

// A rename without MOVEFILE_REPLACE_EXISTING fails on a taken name, in one step.
int Win32FileWriter::place(Handle folder, const std::string& from, const std::string& to) {
  int error = 0;
  const std::optional<std::wstring> source = path_in(folder, from, error);
  const std::optional<std::wstring> target = source ? path_in(folder, to, error) : std::nullopt;
  if (!target) return error;
  return result_of(MoveFileExW(source->c_str(), target->c_str(), 0));
}

// Windows 7 has no exchange of two names in one step.
int Win32FileWriter::exchange(Handle /*folder*/, const std::string& /*first*/,
                              const std::string& /*second*/) {
  return ENOSYS;
}

// As unlink, whatever the read-only attribute says, which only guards the file's content.
int Win32FileWriter::remove(Handle folder, const std::string& name) {
  int error = 0;
  const std::optional<std::wstring> path = path_in(folder, name, error);
  if (!path) return error;
  if (DeleteFileW(path->c_str())) return 0;
  error = last_error();
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (error != EACCES || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return error;
  }
  if (!SetFileAttributesW(path->c_str(),
                          attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
    return error;
  }
  return result_of(DeleteFileW(path->c_str()));
}

}  // namespace quiz::question_files
