#include "question_files/safe_write.h"

#include <cerrno>
#include <utility>

#include "question_bank/file_services.h"

namespace quiz::question_files {
namespace {

enum class Taking { replace, only_if_free };

// What a new file is to be like: the attributes to give it, and the file whose extended
// attributes it takes, if any.
struct Likeness {
  FileAttributes attributes{};
  FileWriter::Handle extended_from{-1};
};

// How long a temporary file stays unchanged before it counts as left by a run that was killed.
constexpr long long kLeftOverAgeNs = 3600LL * 1'000'000'000;

// The backups a file may take, tried in turn until one is free.
constexpr int kBackupNames = 1000;

// Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in
// `"literal" + std::string(...)`, GCC bug 105651.
std::string backup_name(const std::string& name, int number) {
  std::string backup = name + ".bak";
  if (number != 0) {
    backup += '.';
    backup += std::to_string(number);
  }
  return backup;
}

// Writes in an open folder: bytes to a temporary file, flushed, then renamed. The caller removes
// the temporary file when renaming it fails.
class FolderWrite final {
 public:
  FolderWrite(FileWriter& writer, FileWriter::Handle folder) : writer_(writer), folder_(folder) {}

  // The whole write of `bytes` under `name`.
  WriteResult write(const std::string& name, std::string_view bytes, const Likeness& likeness,
                    Taking taking) {
    std::string temporary;
    WriteResult result = prepare(bytes, likeness, temporary);
    if (result.ok()) result = take_name(temporary, name, taking);
    if (result.failure == WriteFailure::exists) writer_.remove(folder_, temporary);
    if (!result.ok()) return result;
    return sync();
  }

  // A temporary file holding `bytes`, flushed, named in `temporary`; removed again on failure.
  WriteResult prepare(std::string_view bytes, const Likeness& likeness, std::string& temporary) {
    const FileWriter::Temporary made = writer_.create_temporary(folder_);
    if (made.error != 0) return {WriteFailure::create, made.error};
    WriteResult result = fill(made.handle, bytes, likeness);
    if (const int closed = writer_.close(made.handle); closed != 0 && result.ok()) {
      result = {WriteFailure::flush, closed};
    }
    if (!result.ok()) writer_.remove(folder_, made.name);
    temporary = made.name;
    return result;
  }

  // Renames `temporary` to `name`; removes it unless only the name was taken.
  WriteResult take_name(const std::string& temporary, const std::string& name, Taking taking) {
    const int error = taking == Taking::replace ? writer_.replace(folder_, temporary, name)
                                                : writer_.place(folder_, temporary, name);
    if (error == 0) return {};
    if (error == EEXIST && taking == Taking::only_if_free) return {WriteFailure::exists, error};
    writer_.remove(folder_, temporary);
    return {WriteFailure::rename, error};
  }

  WriteResult sync() {
    const int synced = writer_.sync_folder(folder_);
    return synced == 0 ? WriteResult{} : WriteResult{WriteFailure::sync_folder, synced};
  }

 private:
  WriteResult fill(FileWriter::Handle file, std::string_view bytes, const Likeness& likeness) {
    if (const int error = writer_.write(file, bytes)) return {WriteFailure::write, error};
    if (const int error = writer_.keep_owner(file, likeness.attributes)) {
      return {WriteFailure::owner, error};
    }
    if (const int error = writer_.keep_attributes(file, likeness.attributes)) {
      return {WriteFailure::flush, error};
    }
    if (likeness.extended_from >= 0) {
      if (const int error = writer_.copy_extended_attributes(likeness.extended_from, file)) {
        return {WriteFailure::attributes, error};
      }
    }
    if (const int error = writer_.sync_file(file)) return {WriteFailure::flush, error};
    return {};
  }

  FileWriter& writer_;
  FileWriter::Handle folder_;
};

// The folder of `path`, open for the time of one call.
class OpenFolder final {
 public:
  OpenFolder(FileWriter& writer, const std::string& path)
      : writer_(writer), opened_(writer.open_folder(path, FolderLink::follow)) {}
  ~OpenFolder() {
    if (opened_.error == 0) writer_.close(opened_.handle);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  int error() const { return opened_.error; }
  FileWriter::Handle handle() const { return opened_.handle; }

 private:
  FileWriter& writer_;
  FileWriter::Opened opened_;
};

// Keeps what a failed step of a backup said about the owner or the attributes, which concern the
// file itself; any other failure is the backup's.
WriteResult as_backup_failure(const WriteResult& failed) {
  if (failed.failure == WriteFailure::owner || failed.failure == WriteFailure::attributes) {
    return failed;
  }
  return {WriteFailure::backup, failed.error};
}

// What a file named in a note holds now.
enum class Holds { nothing, empty, original, replacement, other };
struct Found {
  Holds holds{Holds::nothing};
  FileIdentity identity{};
};

Found found_at(FolderToFix& folder, const std::string& name, const ReplaceNote& note) {
  const HeldFile file = folder.read(name);
  if (file.result == ReadResult::missing) return {};
  if (file.result != ReadResult::complete || !file.status.regular) return {Holds::other};
  const ContentPrint print = content_print(file.bytes);
  if (print == note.original) return {Holds::original, file.status.identity};
  if (print == note.replacement) return {Holds::replacement, file.status.identity};
  return {file.bytes.empty() ? Holds::empty : Holds::other, file.status.identity};
}

}  // namespace

void remove_left_overs(FileWriter& writer, FileWriter::Handle folder, const std::string& fresh) {
  int error = 0;
  remove_left_overs(writer, folder, fresh, writer.names_in(folder, kTemporaryPrefix, error));
}

void remove_left_overs(FileWriter& writer, FileWriter::Handle folder, const std::string& fresh,
                       const std::vector<std::string>& names) {
  int error = 0;
  const std::optional<FileStatus> now = writer.status_at(folder, fresh, error);
  if (!now) return;
  for (const std::string& name : names) {
    if (!is_temporary_name(name)) continue;
    const std::optional<FileStatus> left = writer.status_at(folder, name, error);
    if (left && left->regular &&
        left->identity.modified_ns < now->identity.modified_ns - kLeftOverAgeNs) {
      writer.remove(folder, name);
    }
  }
}

PlaceOfFile place_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  const std::string folder = parent_folder(Path{path}).native();
  return {folder.empty() ? "/" : folder, path.substr(slash + 1)};
}

std::string beside(const std::string& path, const std::string& name) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : result(other.result),
      bytes(std::move(other.bytes)),
      link_target(std::move(other.link_target)),
      status(other.status),
      handle(std::exchange(other.handle, -1)),
      writer_(other.writer_),
      name_(std::move(other.name_)) {}

HeldFile::~HeldFile() {
  if (handle >= 0) writer_->close(handle);
}

FolderToFix::FolderToFix(FileWriter& writer, const std::string& path)
    : writer_(writer), opened_(writer.open_folder(path, FolderLink::refuse)) {}

FolderToFix::~FolderToFix() {
  if (opened_.error == 0) writer_.close(opened_.handle);
}

HeldFile FolderToFix::read(const std::string& name) {
  HeldFile file(writer_, name);
  const FileWriter::Opened opened = writer_.open_file(opened_.handle, name);
  int error = opened.error;
  if (error == ELOOP) file.link_target = writer_.link_target(opened_.handle, name, error);
  if (opened.error != 0) {
    file.result = opened.error == ENOENT ? ReadResult::missing : ReadResult::cannot_open;
    return file;
  }
  file.handle = opened.handle;
  const std::optional<FileStatus> status = writer_.status(file.handle, error);
  if (!status) return file;
  file.status = *status;
  WholeFileSink sink;
  file.result = writer_.read(file.handle, sink);
  file.bytes = std::move(sink.bytes);
  return file;
}

std::string FolderToFix::free_backup_name(const std::string& name) {
  for (int number = 0; number < kBackupNames; ++number) {
    int error = 0;
    if (!writer_.status_at(opened_.handle, backup_name(name, number), error) && error == ENOENT) {
      return backup_name(name, number);
    }
  }
  return backup_name(name, kBackupNames);
}

WriteResult FolderToFix::check_holds_file_read(const HeldFile& file, const std::string& name,
                                               Renamed renamed) {
  int error = 0;
  const FileWriter::Lease lease = writer_.lease(file.handle, error);
  if (lease == FileWriter::Lease::unknown) return {WriteFailure::lease, error};
  if (lease == FileWriter::Lease::broken) return {WriteFailure::changed};
  const std::optional<FileStatus> now = writer_.status_at(opened_.handle, name, error);
  if (!now || !now->regular) return {WriteFailure::changed};
  FileIdentity expected = file.status.identity;
  if (renamed == Renamed::yes) expected.changed_ns = now->identity.changed_ns;
  return now->identity == expected ? WriteResult{} : WriteResult{WriteFailure::changed};
}

std::optional<FileIdentity> FolderToFix::claim_name(const std::string& name, int& error) {
  const FileWriter::Temporary claim = writer_.create_temporary(opened_.handle);
  error = claim.error != 0 ? claim.error : writer_.close(claim.handle);
  if (error == 0) error = writer_.place(opened_.handle, claim.name, name);
  if (error == 0) {
    const std::optional<FileStatus> claimed = writer_.status_at(opened_.handle, name, error);
    if (claimed) return claimed->identity;
  }
  if (claim.error == 0) writer_.remove(opened_.handle, claim.name);
  return std::nullopt;
}

WriteResult FolderToFix::keep_backup(const HeldFile& file) {
  FolderWrite folder_write(writer_, opened_.handle);
  std::string temporary;
  const Likeness likeness{file.status.attributes, file.handle};
  if (WriteResult made = folder_write.prepare(file.bytes, likeness, temporary); !made.ok()) {
    return as_backup_failure(made);
  }
  for (int number = 0; number < kBackupNames; ++number) {
    const std::string name = backup_name(file.name(), number);
    const WriteResult taken = folder_write.take_name(temporary, name, Taking::only_if_free);
    if (taken.failure == WriteFailure::exists) continue;
    if (!taken.ok()) return as_backup_failure(taken);
    if (const WriteResult synced = folder_write.sync(); !synced.ok()) {
      return {WriteFailure::sync_backup, synced.error, name};
    }
    return {WriteFailure::none, 0, name};
  }
  writer_.remove(opened_.handle, temporary);
  return {WriteFailure::backup, EEXIST};
}

WriteResult FolderToFix::replace(const HeldFile& file, std::string_view new_bytes, Backup backup) {
  const WriteResult result = replace_while_leased(file, new_bytes, backup);
  // Programs that began to open the file for writing meanwhile have been waiting for this.
  writer_.release_lease(file.handle);
  return result;
}

WriteResult FolderToFix::replace_while_leased(const HeldFile& file, std::string_view new_bytes,
                                              Backup backup) {
  if (file.result != ReadResult::complete || !file.status.regular) {
    return {WriteFailure::not_found, ENOENT};
  }
  if (WriteResult held = check_holds_file_read(file, file.name(), Renamed::no); !held.ok()) {
    return held;
  }
  WriteResult kept;
  if (backup == Backup::keep) {
    kept = keep_backup(file);
    if (!kept.ok()) return kept;
  }
  FolderWrite folder_write(writer_, opened_.handle);
  std::string temporary;
  WriteResult result =
      folder_write.prepare(new_bytes, {file.status.attributes, file.handle}, temporary);
  if (result.ok() && !std::exchange(left_overs_removed_, true)) {
    remove_left_overs(writer_, opened_.handle, temporary);
  }
  // Checked again just before the new file takes the name: what was read is what is replaced.
  if (result.ok()) result = check_holds_file_read(file, file.name(), Renamed::no);
  if (result.ok()) {
    result = take_name(file, temporary, new_bytes);
  } else if (!temporary.empty()) {
    writer_.remove(opened_.handle, temporary);
  }
  // After a failure, the backup goes only where the name holds the file it copies.
  if (result.ok() || !result.name_holds_original()) {
    result.backup = kept.backup;
  } else if (!kept.backup.empty()) {
    writer_.remove(opened_.handle, kept.backup);
  }
  return result;
}

WriteResult FolderToFix::take_name(const HeldFile& file, const std::string& temporary,
                                   std::string_view new_bytes) {
  FolderWrite folder_write(writer_, opened_.handle);
  int error = 0;
  const std::optional<FileStatus> made = writer_.status_at(opened_.handle, temporary, error);
  if (made) error = writer_.exchange(opened_.handle, temporary, file.name());
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    return take_name_by_renames(file, temporary, new_bytes);
  }
  if (error != 0) {
    writer_.remove(opened_.handle, temporary);
    return error == ENOENT ? WriteResult{WriteFailure::changed}
                           : WriteResult{WriteFailure::rename, error};
  }
  const WriteResult synced = folder_write.sync();
  const WriteResult held = check_holds_file_read(file, temporary, Renamed::yes);
  if (held.ok()) {
    if (const int removed = writer_.remove(opened_.handle, temporary)) {  // the old file
      return {WriteFailure::remove_old, removed, {}, temporary};
    }
    return synced;
  }
  writer_.exchange(opened_.handle, temporary, file.name());
  folder_write.sync();  // the old file is back at its name; nothing new to report if this fails
  const std::optional<FileStatus> back = writer_.status_at(opened_.handle, temporary, error);
  // Only the new file goes. Whatever another program's renames left at the temporary name
  // meanwhile is theirs: it moves to a backup name of its own, where no later run takes it for
  // a left-over and removes it.
  if (back && back->identity.inode == made->identity.inode) {
    writer_.remove(opened_.handle, temporary);
  } else if (back) {
    folder_write.take_name(temporary, free_backup_name(file.name()), Taking::only_if_free);
  }
  return held;
}

WriteResult FolderToFix::take_name_by_renames(const HeldFile& file, const std::string& temporary,
                                              std::string_view new_bytes) {
  auto give_up = [&](WriteResult failed) {
    writer_.remove(opened_.handle, temporary);
    return failed;
  };
  // The note names the backup before it is claimed, so that a run killed at any step after
  // leaves nothing that the next one does not recognise.
  const std::string aside = free_backup_name(file.name());
  std::string note;
  int error = write_note(
      {file.name(), aside, temporary, content_print(file.bytes), content_print(new_bytes)}, note);
  const std::optional<FileIdentity> claim = error == 0 ? claim_name(aside, error) : std::nullopt;
  // The last look, just before the rename.
  WriteResult held = check_holds_file_read(file, file.name(), Renamed::no);
  if (held.ok() && claim) error = writer_.replace(opened_.handle, file.name(), aside);
  if (!held.ok() || !claim || error != 0) {
    if (claim) remove_own(aside, *claim);
    if (!note.empty()) writer_.remove(opened_.handle, note);
    return give_up(!held.ok() ? held : WriteResult{WriteFailure::rename, error});
  }
  // Another program may have saved a file under the name just before the rename.
  held = check_holds_file_read(file, aside, Renamed::yes);
  if (!held.ok()) return give_up(put_back(file, aside, note, held));
  error = writer_.place(opened_.handle, temporary, file.name());
  if (error == EEXIST) {
    writer_.remove(opened_.handle, note);
    return give_up({WriteFailure::changed, 0, {}, aside});
  }
  if (error != 0) return give_up(put_back(file, aside, note, {WriteFailure::rename, error}));
  FolderWrite folder_write(writer_, opened_.handle);
  const WriteResult synced = folder_write.sync();
  // A program that opened the old file before it moved writes into it under the backup name.
  held = check_holds_file_read(file, aside, Renamed::yes);
  const int removed = held.ok() ? writer_.remove(opened_.handle, aside) : 0;
  writer_.remove(opened_.handle, note);
  if (!held.ok()) return {WriteFailure::changed_kept_both, held.error, {}, aside};
  if (removed != 0) return {WriteFailure::remove_old, removed, {}, aside};
  return synced;
}

WriteResult FolderToFix::put_back(const HeldFile& file, const std::string& aside,
                                  const std::string& note, WriteResult failed) {
  const int error = writer_.place(opened_.handle, aside, file.name());
  if (error == 0) FolderWrite(writer_, opened_.handle).sync();
  if (error == 0 || error == EEXIST) writer_.remove(opened_.handle, note);
  if (error != 0) failed.left = aside;
  return failed;
}

int FolderToFix::write_note(const ReplaceNote& note, std::string& name) {
  // Only its writer may read it, as create_temporary makes it: it needs no other attributes.
  const FileWriter::Temporary made = writer_.create_temporary(opened_.handle);
  if (made.error != 0) return made.error;
  int error = writer_.write(made.handle, note_text(note));
  if (error == 0) error = writer_.sync_file(made.handle);
  if (const int closed = writer_.close(made.handle); error == 0) error = closed;
  FolderWrite folder_write(writer_, opened_.handle);
  while (error == 0) {
    const std::string chosen = random_name(kNotePrefix);
    const WriteResult taken = folder_write.take_name(made.name, chosen, Taking::only_if_free);
    if (taken.failure == WriteFailure::exists) continue;
    if (!taken.ok()) return taken.error;  // the temporary file is removed
    name = chosen;
    // The note must be on the disk before the old file leaves its name.
    return folder_write.sync().error;
  }
  writer_.remove(opened_.handle, made.name);
  return error;
}

std::vector<InterruptedWrite> FolderToFix::finish_interrupted() {
  int error = 0;
  std::vector<InterruptedWrite> done;
  for (const std::string& name : writer_.names_in(opened_.handle, kNotePrefix, error)) {
    if (!is_random_name(name, kNotePrefix)) continue;
    const HeldFile held = read(name);
    if (held.result != ReadResult::complete || !held.status.regular) continue;
    const std::optional<ReplaceNote> note = read_note(held.bytes);
    if (note) done.push_back(finish(*note));
    // The note stays only while it names a backup that holds the old file, not yet back.
    if (!note || done.back().outcome != Interrupted::not_put_right || done.back().aside.empty()) {
      remove_own(name, held.status.identity);
    }
  }
  if (!done.empty()) FolderWrite(writer_, opened_.handle).sync();
  return done;
}

InterruptedWrite FolderToFix::finish(const ReplaceNote& note) {
  const Found at_name = found_at(*this, note.name, note);
  const Found aside = found_at(*this, note.aside, note);
  const Found temporary = found_at(*this, note.temporary, note);
  InterruptedWrite done{note.name};
  bool temporary_taken = false;
  if (at_name.holds == Holds::nothing) {
    // The run was killed between its two renames: the new file, whole, takes the name; or, where
    // it is gone, the old one takes it back.
    temporary_taken = temporary.holds == Holds::replacement;
    if (!temporary_taken && aside.holds != Holds::original) {
      return {note.name, Interrupted::not_put_right, {}, ENOENT};
    }
    const int error =
        writer_.place(opened_.handle, temporary_taken ? note.temporary : note.aside, note.name);
    if (error != 0) return {note.name, Interrupted::not_put_right, note.aside, error};
    done.outcome = temporary_taken ? Interrupted::finished : Interrupted::put_back;
  } else if (at_name.holds == Holds::replacement) {
    done.outcome = Interrupted::finished;
  } else if (at_name.holds == Holds::original) {
    done.outcome = Interrupted::undone;
  } else {
    done.outcome = Interrupted::kept_apart;
    if (aside.holds == Holds::original) done.aside = note.aside;
  }
  // What the fix made and no longer needs goes; the old file only where the new one took its
  // place, as the fix that was killed would have done.
  if (!temporary_taken && temporary.holds == Holds::replacement) {
    remove_own(note.temporary, temporary.identity);
  }
  if (aside.holds == Holds::empty ||
      (aside.holds == Holds::original && done.outcome == Interrupted::finished)) {
    remove_own(note.aside, aside.identity);
  }
  return done;
}

void FolderToFix::remove_own(const std::string& name, const FileIdentity& identity) {
  int error = 0;
  const std::optional<FileStatus> now = writer_.status_at(opened_.handle, name, error);
  if (now && now->identity.device == identity.device && now->identity.inode == identity.inode) {
    writer_.remove(opened_.handle, name);
  }
}

ReadResult read_name(FileWriter& writer, const std::string& path, ReadSink& sink) {
  const PlaceOfFile place = place_of(path);
  OpenFolder folder(writer, place.folder);
  if (folder.error() != 0) {
    return folder.error() == ENOENT ? ReadResult::missing : ReadResult::cannot_open;
  }
  int error = 0;
  const std::optional<FileStatus> there = writer.status_at(folder.handle(), place.name, error);
  if (!there) return error == ENOENT ? ReadResult::missing : ReadResult::cannot_open;
  if (!there->regular) return ReadResult::not_regular;
  const FileWriter::Opened opened = writer.open_file(folder.handle(), place.name);
  if (opened.error == ENOENT) return ReadResult::missing;
  if (opened.error == ELOOP) return ReadResult::not_regular;  // a link took the name meanwhile
  if (opened.error != 0) return ReadResult::cannot_open;
  const std::optional<FileStatus> file = writer.status(opened.handle, error);
  ReadResult result = ReadResult::cannot_open;
  if (file && !file->regular) result = ReadResult::not_regular;
  if (file && file->regular) result = writer.read(opened.handle, sink);
  writer.close(opened.handle);
  return result;
}

WriteResult create_file(FileWriter& writer, const std::string& path, std::string_view bytes,
                        Overwrite overwrite) {
  const PlaceOfFile place = place_of(path);
  OpenFolder folder(writer, place.folder);
  if (folder.error() != 0) return {WriteFailure::create, folder.error()};
  return FolderWrite(writer, folder.handle())
      .write(place.name, bytes, {writer.new_file_attributes()},
             overwrite == Overwrite::yes ? Taking::replace : Taking::only_if_free);
}

}  // namespace quiz::question_files
