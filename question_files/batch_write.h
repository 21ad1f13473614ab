#pragma once
// Writing many new files into one folder with one flush of the disk for all of them, so that
// thousands of questions take seconds, not minutes, and a crash at any moment still leaves each
// file whole or absent: every file is first written under a temporary name (`stage`), then the
// whole file system is flushed once (`flush`), and only then does each take its name by a rename
// (`place`), after which the folder is flushed once (`finish`). Temporary files that never took
// a name are removed when the BatchWrite goes, and those an earlier, killed run left in the folder
// when the first file is staged (remove_left_overs). One BatchWrite serves any number of batches
// (stage, flush, place, finish, then stage again): the folder is opened and listed once for all
// of them, for left-overs and for the names it holds (may_be_taken), so that the cost of a file
// does not grow with the files already in the folder. Every step goes through a FileWriter.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "question_files/file_writer.h"
#include "question_files/safe_write.h"

namespace quiz::question_files {

class BatchWrite final {
 public:
  BatchWrite(FileWriter& writer, const std::string& folder, Overwrite overwrite);
  ~BatchWrite();
  BatchWrite(const BatchWrite&) = delete;
  BatchWrite& operator=(const BatchWrite&) = delete;

  // Writes `bytes` to a new temporary file, created with the permissions new files get, as the
  // file will have under its name; the n-th staged file is `staged` n - 1 in `place`.
  WriteResult stage(std::string_view bytes);
  // False when the folder did not hold `name` when it was listed, at the first question of this
  // BatchWrite: such a name need not be looked at before it is taken, as `place` never replaces
  // a file that another program put there since. True when the folder could not be listed.
  bool may_be_taken(const std::string& name);
  // Makes every staged file last on the disk.
  WriteResult flush();
  // Gives the staged file `staged` the plain name `name` in the folder: `exists` when the name
  // is taken and Overwrite::no, and the file stays staged for another name.
  WriteResult place(std::size_t staged, const std::string& name);
  // Forgets the staged files, removing those that took no name: the next one staged is 0 again.
  // With FolderSync::now the names taken are made last at once; with FolderSync::by_next_flush
  // they are left for the next batch's flush, which makes the whole file system last, names
  // included, so that a long import flushes the disk once per batch and not twice.
  enum class FolderSync { now, by_next_flush };
  WriteResult finish(FolderSync sync = FolderSync::now);

 private:
  void remove_unplaced();
  // The names in the folder, listed when first asked; nothing when it could not be listed.
  const std::optional<std::unordered_set<std::string>>& listed();

  FileWriter& writer_;
  FileWriter::Opened folder_;
  Overwrite overwrite_;
  std::vector<std::string> temporaries_{};  // empty once placed
  bool left_overs_removed_{};
  bool folder_listed_{};
  std::optional<std::unordered_set<std::string>> names_listed_{};
};

}  // namespace quiz::question_files
