#pragma once
// Placing an import's questions in the folder: each file's name chosen (file_names.h) against
// what the folder holds and what this import took, and the files written a batch at a time
// through one BatchWrite, their outcomes reported to the import's report.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "question_files/batch_write.h"
#include "quiz_import/run/import_run.h"

namespace quiz::import {

// Whether a batch is the import's last: its names are made last at once, not by the next flush.
enum class Settle { batch, last };

// Questions written in one batch, which share one flush of the disk: few enough that a crash
// leaves few temporary files behind, and that results show while a long import runs.
constexpr std::size_t kBatch = 500;

// Places the questions in the folder: chooses each file's name and writes it, a batch at a time.
// The outcomes of a batch go to the report, in the order of the input, once it is settled.
class Placement final {
 public:
  Placement(FileWriter& writer, const std::string& folder, Mode mode, Overwrite overwrite,
            ImportReport& report)
      : writer_(writer),
        folder_(folder),
        mode_(mode),
        overwrite_(overwrite),
        report_(report),
        name_room_(name_room(folder)) {}

  void skip(Skip skip) { skipped_.push_back(std::move(skip)); }

  // False once the import has stopped.
  bool place(const Question& question);

  bool batch_full() const { return waiting_.size() + skipped_.size() >= kBatch; }

  // Writes the questions waiting in the batch and reports the batch. False when that stopped
  // the import. The names a batch takes are made last by the next batch's flush, or at once
  // when it is the last.
  bool settle(Settle when);

 private:
  struct Waiting {
    Question question;
    Written named;
    bool skipped{};  // its name was refused, or it was found in the folder already
  };

  // Skips the waiting question `i`, whose name the file system refused, so that the questions
  // after it still go in; its staged file is removed with the batch. The same question met again
  // in the batch, skipped as there already, is skipped for the same reason instead.
  question_files::WriteResult refuse_name(std::size_t i, const question_files::WriteResult& result);

  // Moves the first `placed` waiting questions that took their names, and every skip, to the
  // report, each list in the order of the input.
  void report(std::size_t placed);

  // Writes what is waiting, then stops the import at `stop` unless that failed first.
  bool halt(const Stop& stop);

  // The first free name for `question` from copy number `copy` on, after looking at what the
  // folder holds; nothing when the question is there already or the import stopped.
  std::optional<Written> free_path(const Question& question, int copy);

  // Whether `name` is to be looked at before it is taken; in a dry run every name is.
  bool may_be_taken(const std::string& name) { return !batch_ || batch_->may_be_taken(name); }

  // Whether the file at `path` holds `bytes`.
  bool holds(const std::string& path, const std::string& bytes) const;

  // Renames the waiting question `i` to its name, or to the next free one when the name is taken
  // by now: by another program since the folder was listed, or under another spelling on a disk
  // that ignores letter case. A file there with the same content is the question already there.
  question_files::WriteResult take_name(std::size_t i);

  // Skips the waiting question `i`, found at `path` in the folder when it was to take its name;
  // its staged file is removed with the batch.
  question_files::WriteResult skip_as_there(std::size_t i, const std::string& path);

  // The questions the same as `waiting`, skipped as already there at its name, are at `to`.
  void move_duplicates(const Waiting& waiting, const std::string& to);

  FileWriter& writer_;
  const std::string& folder_;
  Mode mode_;
  Overwrite overwrite_;
  ImportReport& report_;
  std::set<std::string> taken_{};  // paths that this import took, or that the folder holds
  // By the name of a question's first copy: the first copy number whose path is not taken.
  std::unordered_map<std::string, int> first_untaken_copies_{};
  std::unordered_map<std::string, std::string> paths_by_content_{};
  // One for the whole import, so that the folder is listed for left-overs once, not per batch.
  std::optional<question_files::BatchWrite> batch_{};
  std::vector<Waiting> waiting_{};
  std::vector<Skip> skipped_{};
  std::optional<Stop> looking_failed_{};
  int last_line_{};  // of the last question given a name
  const std::size_t name_room_;
};

}  // namespace quiz::import
