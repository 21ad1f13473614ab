#pragma once
// Writing question files so that a failure at any step leaves every file as it was: new content
// goes to a temporary file in the same folder, is flushed to the disk, and only then takes the
// file's name by a rename, which replaces the old file (or takes a free name) in one step. Every
// step goes through a FileWriter.

#include <string>
#include <string_view>

#include "question_files/file_writer.h"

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
  sync_folder,  // the file is in place, but its folder could not be flushed to the disk
};

struct WriteResult {
  WriteFailure failure{WriteFailure::none};
  int error{};  // the errno of the failed step
  bool ok() const { return failure == WriteFailure::none; }
  // True unless the new content took the file's name before the failure.
  bool file_unchanged() const { return failure != WriteFailure::sync_folder; }
};

enum class Backup { keep, none };

// path + ".bak"
std::string backup_path(const std::string& path);

// Replaces the content of the file at `path` (the file a link points to, for a link) with
// `new_bytes`, keeping its permission bits, and its owner and group where that is allowed. With
// Backup::keep, `old_bytes` are first written safely to the backup path, replacing an older
// backup.
WriteResult replace_file(FileWriter& writer, const std::string& path, std::string_view old_bytes,
                         std::string_view new_bytes, Backup backup);

enum class Overwrite { no, yes };

// Writes a new file at `path` with the permissions new files get (0666 less the umask). An
// existing file is left alone and `exists` returned, unless Overwrite::yes; then it is replaced
// safely as above.
WriteResult create_file(FileWriter& writer, const std::string& path, std::string_view bytes,
                        Overwrite overwrite);

}  // namespace quiz::question_files
