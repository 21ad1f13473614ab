#pragma once
// Writing question files so that a failure at any step leaves every file as it was: new content
// goes to a temporary file in the same folder, is flushed to the disk, and only then takes the
// file's name by a rename, which replaces the old file (or takes a free name) in one step. Every
// step goes through a FileWriter. Where a file system cannot hand a name from one file to another
// in one step, the name is empty for the instant between two renames; a note on the disk then
// names the old and the new file, and the next run finishes or undoes what a crash left there
// (FolderToFix::finish_interrupted). Nothing is ever copied into a file's name.
//
// A file is replaced only inside a folder opened once (FolderToFix), through the file read there
// without following a link, and only while its name still holds that very file, unchanged: a
// folder whose owner swaps the file for a link, or a program still writing to it, makes the
// replacement stop before anything is written. Where the system grants one (the file's owner, a
// local file system), a read lease taken when the file is read and held until it is replaced
// tells whether another program began to write to it meanwhile, even one whose open is still
// waiting for the lease; one that already had it open for writing makes the read `in_use`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_files/file_writer.h"
#include "question_files/replace_note.h"
#include "support/text.h"

namespace quiz::question_files {

// The step at which writing stopped.
enum class WriteFailure {
  none,
  exists,       // the file is there already and was not to be overwritten
  create,       // the new file (or the temporary one) could not be created
  write,        // writing its bytes failed, for instance on a full disk
  flush,        // flushing them to the disk failed
  backup,       // the backup copy could not be written
  rename,       // the new file could not take the old one's name
  not_found,    // the file to replace is not there any more
  changed,      // the file changed (or another took its name) after it was read
  owner,        // the new file could not get the old one's owner and group
  attributes,   // the new file could not get the old one's extended attributes
  sync_folder,  // the file is in place, but its folder could not be flushed to the disk
  sync_backup,  // the backup is made, but its folder could not be flushed; the file is as it was
  lease,        // whether another program began to write to the file could not be told
  remove_old,   // the file is in place, but the old one could not be removed from `left`
  changed_kept_both,  // the file is in place, but another program may have written to the old
                      // one meanwhile, which is kept as `left`
};

struct WriteResult {
  WriteFailure failure{WriteFailure::none};
  int error{};           // the errno of the failed step
  std::string backup{};  // the name the backup took in the file's folder; empty without one
  std::string left{};    // another name in the folder left holding the old file, if any
  bool ok() const { return failure == WriteFailure::none; }
  // True unless the new content took the file's name before the failure.
  bool file_unchanged() const {
    return failure != WriteFailure::sync_folder && failure != WriteFailure::remove_old &&
           failure != WriteFailure::changed_kept_both;
  }
  // True when the file's name holds the old file, as it was read: nothing took its place, and
  // it was not left under another name.
  bool name_holds_original() const { return file_unchanged() && left.empty(); }
};

// What the next run did about a replacement that a killed run left unfinished (see
// replace_note.h).
enum class Interrupted {
  finished,    // the name holds the new file; the old one is gone as the fix meant
  put_back,    // the new file was lost, and the old one took its name again
  undone,      // the name still held the old file; what the fix had made is removed
  kept_apart,  // another file took the name meanwhile and keeps it; the old one is `aside`
  // The name could not be given a file (`error`). Where `aside` holds the old file, the note stays
  // for the next run; where neither file is there any more (ENOENT), it goes.
  not_put_right
};

struct InterruptedWrite {
  std::string name;
  Interrupted outcome{};
  std::string aside{};  // for kept_apart and not_put_right: the name that holds the old file
  int error{};
};

enum class Backup { keep, none };

// The folder and the name of the file at `path`.
struct PlaceOfFile {
  std::string folder;
  std::string name;
};
PlaceOfFile place_of(const std::string& path);

// `path` with its last name replaced by `name`: a file beside it.
std::string beside(const std::string& path, const std::string& name);

// Removes from `folder` the temporary files that an earlier run left when it was killed: regular
// files named exactly as create_temporary names them, and unchanged for an hour before
// `fresh`, a temporary file this run has just made there, whose times are the file system's
// now. A run that is still writing changes its temporary files within seconds and renames them
// within minutes, so the temporary files of two runs at once are safe from each other. Failures
// are ignored: a left-over that stays costs nothing but room.
void remove_left_overs(FileWriter& writer, FileWriter::Handle folder, const std::string& fresh);
// The same among `names`, the folder's temporary files as a listing of it found them.
void remove_left_overs(FileWriter& writer, FileWriter::Handle folder, const std::string& fresh,
                       const std::vector<std::string>& names);

// A file opened in a FolderToFix without following a link, and read through that same handle.
class HeldFile final {
 public:
  HeldFile(FileWriter& writer, std::string name) : writer_(&writer), name_(std::move(name)) {}
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&&) = delete;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();

  const std::string& name() const { return name_; }
  ReadResult result{ReadResult::cannot_open};
  Bytes bytes{};
  // Set when the name is a symbolic link, which is neither followed nor read.
  std::optional<std::string> link_target{};
  FileStatus status{};  // when the file was opened, before it was read
  FileWriter::Handle handle{-1};

 private:
  FileWriter* writer_;
  std::string name_;
};

// A folder opened once, a link at the end of its path refused (error() is then ELOOP), and one on
// the way that another user may have made (refused_link() names it), in which
// files are read and replaced by their plain names.
class FolderToFix final {
 public:
  FolderToFix(FileWriter& writer, const std::string& path);
  ~FolderToFix();
  FolderToFix(const FolderToFix&) = delete;
  FolderToFix& operator=(const FolderToFix&) = delete;

  int error() const { return opened_.error; }
  // The link on the way to the folder that was not followed (see FileWriter::open_folder).
  const std::string& refused_link() const { return opened_.refused_link; }
  HeldFile read(const std::string& name);
  // The name a backup of `name` would take now: NAME.bak, else NAME.bak.1, NAME.bak.2, ...
  std::string free_backup_name(const std::string& name);
  // Replaces `file` with `new_bytes` while its name still holds it unchanged, giving the new file
  // (and the backup) its owner, group, permissions and extended attributes. With Backup::keep,
  // its old bytes are first kept under a free backup name; an existing backup is never replaced.
  // Releases the file's read lease at the end.
  WriteResult replace(const HeldFile& file, std::string_view new_bytes, Backup backup);
  // Finishes, or undoes, every replacement in the folder that a killed run left half-way, as its
  // notes tell; each recognised one is in the result.
  std::vector<InterruptedWrite> finish_interrupted();

 private:
  enum class Renamed { no, yes };
  // Whether `name` holds the file read, unchanged since: its lease (where one was granted) is
  // unbroken, and its identity is the same, but for the status change time when the file has
  // been renamed since, which a rename sets. Fails as `changed`, or as `lease` when the system
  // cannot tell.
  WriteResult check_holds_file_read(const HeldFile& file, const std::string& name, Renamed renamed);
  WriteResult replace_while_leased(const HeldFile& file, std::string_view new_bytes, Backup backup);
  // The new file, at `temporary`, takes the name of `file` by exchanging names with it in one
  // step; then the old file is looked at under the temporary name. When another program has
  // begun to open it for writing (its open waits for the lease) or changed it, the names are
  // exchanged back and nothing is replaced. A program that opens the name after the exchange
  // opens the new file, so no write goes into the old file after that last look. The one open
  // not seen is one still looking up the name inside the system, at the instant of the exchange.
  WriteResult take_name(const HeldFile& file, const std::string& temporary,
                        std::string_view new_bytes);
  // Where names cannot be exchanged (NFS, FAT, NTFS through FUSE, Windows): the old file first
  // moves to a backup name of its own, then the new file, whole and flushed, takes the free name
  // by a rename, and the old file is looked at again under the backup name. A program that saved
  // a file under the name meanwhile keeps it there; one that began to write to the old file keeps
  // what it writes under the backup name; either way the result says so. A note on the disk
  // names both files for as long as the name may be empty (see finish_interrupted).
  WriteResult take_name_by_renames(const HeldFile& file, const std::string& temporary,
                                   std::string_view new_bytes);
  // The old file, moved to `aside`, takes its name again by a rename after `failed`, and the
  // note goes. Where that fails the old file stays at `aside`, which the result names, and so does
  // the note, for the next run; where another file took the name meanwhile, only the note goes.
  WriteResult put_back(const HeldFile& file, const std::string& aside, const std::string& note,
                       WriteResult failed);
  // Writes `note` to the disk under a note name of its own, which `name` receives.
  int write_note(const ReplaceNote& note, std::string& name);
  InterruptedWrite finish(const ReplaceNote& note);
  // Removes `name` only while it is still the file of `identity`, the one this writer made or
  // moved there.
  void remove_own(const std::string& name, const FileIdentity& identity);
  // Takes the free `name` with an empty file of this writer's own, so that a rename to it
  // replaces nothing of anyone else's; the identity of that file, or nothing.
  std::optional<FileIdentity> claim_name(const std::string& name, int& error);
  WriteResult keep_backup(const HeldFile& file);

  FileWriter& writer_;
  FileWriter::Opened opened_;
  bool left_overs_removed_{};
};

enum class Overwrite { no, yes };

// Reads the file at `path` as FileServices::read_file does, but never through a link at its
// name, and never opening anything but a regular file, whose open could have effects (a device):
// a link, folder, device or the like there is `not_regular`.
ReadResult read_name(FileWriter& writer, const std::string& path, ReadSink& sink);

// Writes a new file at `path` with the permissions new files get (0666 less the umask). An
// existing file is left alone and `exists` returned, unless Overwrite::yes; then it is replaced
// in one step, never left empty.
WriteResult create_file(FileWriter& writer, const std::string& path, std::string_view bytes,
                        Overwrite overwrite);

}  // namespace quiz::question_files
