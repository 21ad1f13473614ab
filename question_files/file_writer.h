#pragma once
// Every write the authors' tools make goes through FileWriter: making a folder, and inside one
// open folder, creating a temporary file, writing and flushing it, giving it a file's owner,
// permissions and extended attributes, and renaming it over a file or to a name that must still
// be free. Names inside a folder are plain names, relative to the folder's handle, so that a
// folder is found once and cannot change under the writer. A file that is to be replaced is read
// through the writer too, opened in that folder without following a link, so that the bytes
// read and the file replaced are one and the same; other reading stays with FileServices
// (question_bank/file_services.h).
// The programs use PosixFileWriter (file_writer_posix.cpp) on Linux and Win32FileWriter
// (file_writer_win32.cpp) on Windows, the only files here that call the operating system; tests
// wrap them to make any step fail on cue.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"

namespace quiz::question_files {

// The owner, group and permission bits a file keeps when it is replaced.
struct FileAttributes {
  unsigned mode{};  // permission bits, 07777 at most
  unsigned owner{};
  unsigned group{};
};

// What tells one file from another, and one state of it from a later one: a file replaced,
// written to, or given another owner, mode or link count meanwhile has another identity.
struct FileIdentity {
  unsigned long long device{};
  unsigned long long inode{};
  long long size{};
  long long modified_ns{};
  long long changed_ns{};  // the status change time
  bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
  FileIdentity identity{};
  FileAttributes attributes{};
  bool regular{};  // a regular file, not a folder, link, device, FIFO or socket
};

// A name of the writers' own: `prefix`, then six letters or digits drawn at random.
std::string random_name(std::string_view prefix);
bool is_random_name(std::string_view name, std::string_view prefix);
// A temporary file's name: the prefix, then six letters or digits.
inline constexpr std::string_view kTemporaryPrefix = ".quiz-write-";
bool is_temporary_name(std::string_view name);
std::string random_temporary_name();

// Whether a folder's path may end in a symbolic link.
enum class FolderLink { follow, refuse };

// Every operation returns the errno of its failure, or 0.
class FileWriter {
 public:
  // An open folder or file; meaningful only to the writer that gave it.
  using Handle = int;
  struct Opened {
    Handle handle{-1};
    int error{};
    // With ELOOP: the link on the way to a folder that was not followed because another user
    // may have put it there (see open_folder); empty when the link was the path's last part.
    std::string refused_link{};
  };
  struct Temporary {
    Handle handle{-1};
    std::string name{};  // inside its folder
    int error{};
  };

  virtual ~FileWriter() = default;

  // Makes the folder at `path` with the permissions new folders get, its parent reached as
  // open_folder reaches a folder; EEXIST when something is there already.
  virtual int make_folder(const std::string& path) = 0;
  // What is at `name` in `folder` itself, a link not followed.
  virtual std::optional<FileStatus> status_at(Handle folder, const std::string& name,
                                              int& error) = 0;
  virtual std::optional<FileStatus> status(Handle file, int& error) = 0;
  // The names in `folder` that start with `prefix`.
  virtual std::vector<std::string> names_in(Handle folder, std::string_view prefix, int& error) = 0;
  // What the link `name` in `folder` points to.
  virtual std::optional<std::string> link_target(Handle folder, const std::string& name,
                                                 int& error) = 0;
  // What a new file gets: 0666 less the umask, and the writer's own owner and group.
  virtual FileAttributes new_file_attributes() = 0;

  // Opens the folder at `path`, following a link on the way only where its owner is this user
  // or the administrator, and not in a folder that others may write and whose owner is not the
  // link's: so a folder that another user may change cannot lead an administrator's write
  // outside it. Such a link fails with ELOOP, named in `refused_link`. With FolderLink::refuse,
  // a link at the end of `path` fails with ELOOP too.
  virtual Opened open_folder(const std::string& path, FolderLink link) = 0;
  // Opens `name` in `folder` for reading, never following a link there (ELOOP) and never
  // waiting for a FIFO or device.
  virtual Opened open_file(Handle folder, const std::string& name) = 0;
  // Reads an opened file as FileServices::read_file reads one, and keeps the read lease taken for
  // the read, where the system grants one, until release_lease or close: while it is held,
  // another program's open for writing waits, and breaks the lease.
  virtual ReadResult read(Handle file, ReadSink& sink) = 0;
  enum class Lease { none, held, broken, unknown };
  // The lease that `read` took on `file`: none where the system granted none (another owner's
  // file, a file system without leases), broken once another program has begun to open the file
  // for writing, unknown (with `error`) when the system could not tell.
  virtual Lease lease(Handle file, int& error) = 0;
  virtual void release_lease(Handle file) = 0;
  // A new empty file with a name of its own in `folder`, which only its owner may read yet.
  virtual Temporary create_temporary(Handle folder) = 0;
  // The same, created at once with the permissions new files get in `folder` (new_file_attributes,
  // or what the folder's default access list gives): for a new file whose bytes are no secret
  // in that folder, where it will be as readable under its own name anyway.
  virtual Temporary create_new_file_temporary(Handle folder) = 0;
  // Writes all of `bytes`, or fails (ENOSPC on a full disk).
  virtual int write(Handle file, std::string_view bytes) = 0;
  // Gives `file` the owner and group of `attributes`; EPERM where only root could.
  virtual int keep_owner(Handle file, const FileAttributes& attributes) = 0;
  // Gives `file` the permission bits of `attributes`.
  virtual int keep_attributes(Handle file, const FileAttributes& attributes) = 0;
  // Gives `to` exactly the extended attributes of `from`, access control lists included.
  virtual int copy_extended_attributes(Handle from, Handle to) = 0;
  virtual int sync_file(Handle file) = 0;
  // Makes the renames in `folder` last, as far as its file system allows.
  virtual int sync_folder(Handle folder) = 0;
  // Makes everything written on the file system of `folder` last, in one step for many files.
  virtual int sync_file_system(Handle folder) = 0;
  virtual int close(Handle handle) = 0;
  // Renames `from` to `to` in `folder`, replacing a file at `to` in one step.
  virtual int replace(Handle folder, const std::string& from, const std::string& to) = 0;
  // Renames `from` to `to` in `folder` only when nothing is at `to` (else EEXIST). Where the
  // file system can neither rename nor link without replacing (exFAT and NTFS through FUSE),
  // `to` is looked at and, when free, taken by a plain rename: never by a copy, so that `to`
  // holds no part of a file at any moment; a file another program puts at `to` in the instant
  // between the look and the rename is replaced there.
  virtual int place(Handle folder, const std::string& from, const std::string& to) = 0;
  // Exchanges the names `first` and `second` in `folder` in one step; EINVAL, ENOSYS or
  // EOPNOTSUPP where the file system cannot.
  virtual int exchange(Handle folder, const std::string& first, const std::string& second) = 0;
  virtual int remove(Handle folder, const std::string& name) = 0;
};

class PosixFileWriter final : public FileWriter {
 public:
  int make_folder(const std::string& path) override;
  std::optional<FileStatus> status_at(Handle folder, const std::string& name, int& error) override;
  std::optional<FileStatus> status(Handle file, int& error) override;
  std::vector<std::string> names_in(Handle folder, std::string_view prefix, int& error) override;
  std::optional<std::string> link_target(Handle folder, const std::string& name,
                                         int& error) override;
  FileAttributes new_file_attributes() override;
  Opened open_folder(const std::string& path, FolderLink link) override;
  Opened open_file(Handle folder, const std::string& name) override;
  ReadResult read(Handle file, ReadSink& sink) override;
  Lease lease(Handle file, int& error) override;
  void release_lease(Handle file) override;
  Temporary create_temporary(Handle folder) override;
  Temporary create_new_file_temporary(Handle folder) override;
  int write(Handle file, std::string_view bytes) override;
  int keep_owner(Handle file, const FileAttributes& attributes) override;
  int keep_attributes(Handle file, const FileAttributes& attributes) override;
  int copy_extended_attributes(Handle from, Handle to) override;
  int sync_file(Handle file) override;
  int sync_folder(Handle folder) override;
  int sync_file_system(Handle folder) override;
  int close(Handle handle) override;
  int replace(Handle folder, const std::string& from, const std::string& to) override;
  int place(Handle folder, const std::string& from, const std::string& to) override;
  int exchange(Handle folder, const std::string& first, const std::string& second) override;
  int remove(Handle folder, const std::string& name) override;

 private:
  std::set<Handle> leased_{};  // the files read under a lease that is not yet released
};

// The same promises on Windows, through the wide-character calls. Windows has no calls relative
// to an open folder: a folder is walked to once, one part at a time, never through a symbolic
// link or junction, and held open without sharing deletion, which keeps it (and, on Windows
// itself, every folder above it) from being renamed or removed; files in it are then reached by
// its path. A file read for replacing is held open without sharing writing, so that from the
// read to the replacement no other program can write to it; one that another program has open
// for writing reads as ReadResult::in_use. The owner, group and permission bits have no
// counterpart but for the read-only attribute (mode without write bits); the extended attributes
// copied are the access control list, the attributes and the creation time, which Windows'
// ReplaceFileW keeps too. Names that Windows would take for a device or change (CON, "a.", a
// colon) fail with EINVAL, and paths longer than Windows' 260 characters with ENAMETOOLONG.
class Win32FileWriter final : public FileWriter {
 public:
  Win32FileWriter() = default;
  Win32FileWriter(const Win32FileWriter&) = delete;
  Win32FileWriter& operator=(const Win32FileWriter&) = delete;
  ~Win32FileWriter() override;

  int make_folder(const std::string& path) override;
  std::optional<FileStatus> status_at(Handle folder, const std::string& name, int& error) override;
  std::optional<FileStatus> status(Handle file, int& error) override;
  std::vector<std::string> names_in(Handle folder, std::string_view prefix, int& error) override;
  std::optional<std::string> link_target(Handle folder, const std::string& name,
                                         int& error) override;
  FileAttributes new_file_attributes() override;
  Opened open_folder(const std::string& path, FolderLink link) override;
  Opened open_file(Handle folder, const std::string& name) override;
  ReadResult read(Handle file, ReadSink& sink) override;
  Lease lease(Handle file, int& error) override;
  void release_lease(Handle file) override;
  Temporary create_temporary(Handle folder) override;
  Temporary create_new_file_temporary(Handle folder) override;
  int write(Handle file, std::string_view bytes) override;
  int keep_owner(Handle file, const FileAttributes& attributes) override;
  int keep_attributes(Handle file, const FileAttributes& attributes) override;
  int copy_extended_attributes(Handle from, Handle to) override;
  int sync_file(Handle file) override;
  int sync_folder(Handle folder) override;
  int sync_file_system(Handle folder) override;
  int close(Handle handle) override;
  int replace(Handle folder, const std::string& from, const std::string& to) override;
  int place(Handle folder, const std::string& from, const std::string& to) override;
  int exchange(Handle folder, const std::string& first, const std::string& second) override;
  int remove(Handle folder, const std::string& name) override;

 private:
  enum class Kind {
    folder,
    read,     // opened by open_file, shared with readers only
    in_use,   // open_file's file that another program has open for writing: not read
    written,  // a temporary file
  };
  struct Open {
    void* handle;  // the system's HANDLE
    std::wstring path;
    Kind kind;
    bool unflushed{};  // written to since the last flush
  };
  Handle keep(void* handle, std::wstring path, Kind kind);
  Open* find(Handle handle);
  // The path of `name` in `folder`, or nothing with the errno why in `error`.
  std::optional<std::wstring> path_in(Handle folder, const std::string& name, int& error);

  std::map<Handle, Open> open_{};
  Handle next_handle_{};
};

// The writer of the system the program runs on.
#ifdef _WIN32
using SystemFileWriter = Win32FileWriter;
#else
using SystemFileWriter = PosixFileWriter;
#endif

}  // namespace quiz::question_files
