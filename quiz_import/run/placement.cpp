#include "quiz_import/run/placement.h"

#include <algorithm>
#include <cerrno>

#include "question_files/command_line.h"

namespace quiz::import {
namespace {

// Whether a failure to give a file its name is about that name alone, which the folder's file
// system refuses (a name Windows reserves, on a disk mounted to refuse them, too long a name,
// characters the disk cannot hold), so that the questions after it may still go in.
bool name_refused(const question_files::WriteResult& result) {
  return result.failure == question_files::WriteFailure::rename &&
         (result.error == EINVAL || result.error == ENAMETOOLONG || result.error == EILSEQ);
}

}  // namespace

bool Placement::place(const Question& question) {
  if (const auto same = paths_by_content_.find(question.file); same != paths_by_content_.end()) {
    skip({question.line, SkipReason::already_there, {}, {}, {}, same->second});
    return true;
  }
  if (mode_ == Mode::write && !batch_) batch_.emplace(writer_, folder_, overwrite_);
  std::optional<Written> named = free_path(question, 1);
  if (!named) return !looking_failed_ || halt(*looking_failed_);
  last_line_ = question.line;
  if (mode_ == Mode::write) {
    const question_files::WriteResult staged = batch_->stage(question.file);
    if (!staged.ok()) return halt({question.line, named->path, ReadResult::complete, staged});
  }
  paths_by_content_.emplace(question.file, named->path);
  waiting_.push_back({question, std::move(*named)});
  return true;
}

bool Placement::settle(Settle when) {
  using FolderSync = question_files::BatchWrite::FolderSync;
  if (batch_ && waiting_.empty() && when == Settle::last && report_.tally.written > 0) {
    // The names of the batch before are still to be made last.
    const question_files::WriteResult synced = batch_->finish(FolderSync::now);
    if (!synced.ok()) {
      report(0);
      report_.stop = Stop{last_line_, folder_, ReadResult::complete, synced};
      return false;
    }
  }
  if (batch_ && !waiting_.empty()) {
    question_files::WriteResult result = batch_->flush();
    std::size_t placed = 0;
    while (result.ok() && placed < waiting_.size()) {
      result = take_name(placed);
      if (name_refused(result)) result = refuse_name(placed, result);
      if (result.ok()) ++placed;
    }
    if (result.ok()) {
      result = batch_->finish(when == Settle::last ? FolderSync::now : FolderSync::by_next_flush);
    }
    if (!result.ok()) {
      // The names taken before the failure are still made last, as far as the disk lets.
      if (result.failure != question_files::WriteFailure::sync_folder) {
        batch_->finish(FolderSync::now);
      }
      const Waiting& failed = waiting_[std::min(placed, waiting_.size() - 1)];
      Stop stop{failed.question.line, failed.named.path, ReadResult::complete, result};
      report(placed);
      report_.stop = std::move(stop);
      return false;
    }
  }
  report(waiting_.size());
  return true;
}

question_files::WriteResult Placement::refuse_name(std::size_t i,
                                                   const question_files::WriteResult& result) {
  Waiting& waiting = waiting_[i];
  waiting.skipped = true;
  paths_by_content_.erase(waiting.question.file);
  for (Skip& again : skipped_) {
    if (again.reason != SkipReason::already_there || again.path != waiting.named.path) continue;
    again.reason = SkipReason::write_failed;
    again.write = result;
  }
  skip({waiting.question.line, SkipReason::write_failed, {}, {}, {}, waiting.named.path, result});
  return {};
}

void Placement::report(std::size_t placed) {
  for (std::size_t i = 0; i < placed; ++i) {
    if (waiting_[i].skipped) continue;
    report_.written.push_back(waiting_[i].named);
    ++report_.tally.written;
    if (waiting_[i].named.name_changes.any()) ++report_.tally.renamed;
  }
  std::stable_sort(skipped_.begin(), skipped_.end(),
                   [](const Skip& a, const Skip& b) { return a.line < b.line; });
  report_.tally.skipped += skipped_.size();
  report_.tally.faults += static_cast<std::size_t>(
      std::count_if(skipped_.begin(), skipped_.end(),
                    [](const Skip& skip) { return skip.reason != SkipReason::already_there; }));
  std::move(skipped_.begin(), skipped_.end(), std::back_inserter(report_.skipped));
  skipped_.clear();
  waiting_.clear();
}

bool Placement::halt(const Stop& stop) {
  if (settle(Settle::last)) report_.stop = stop;
  return false;
}

std::optional<Written> Placement::free_path(const Question& question, int copy) {
  // Every copy number below this one names a path this import took already: questions that open
  // with the same words start there, so that naming them costs the same however many there are.
  int& first_untaken = first_untaken_copies_[file_name_for(question.question, 1, name_room_).name];
  first_untaken = std::max(first_untaken, 1);
  for (copy = std::max(copy, first_untaken);; ++copy) {
    FileName file = file_name_for(question.question, copy, name_room_);
    std::string path = question_files::join_path(folder_, file.name);
    if (taken_.contains(path)) {
      if (copy == first_untaken) ++first_untaken;
      continue;
    }
    const Written named{question.line, path, std::move(file.changes)};
    // A name the folder did not hold when it was listed is taken as free: placing a file
    // never replaces one that another program put there since.
    if (overwrite_ == Overwrite::yes || !may_be_taken(file.name)) {
      taken_.insert(path);
      return named;
    }
    WholeFileSink there;
    const ReadResult read = question_files::read_name(writer_, path, there);
    if (read == ReadResult::missing) {
      taken_.insert(path);
      return named;
    }
    if (read == ReadResult::complete && there.bytes == question.file) {
      skip({question.line, SkipReason::already_there, {}, {}, {}, path});
      return std::nullopt;
    }
    // A name that cannot be looked at would be passed over for ever, so it stops the import.
    if (read == ReadResult::cannot_open || read == ReadResult::read_failed) {
      looking_failed_ = Stop{question.line, path, read};
      return std::nullopt;
    }
    // A folder, another file or something that is no file at all holds the name: it is passed
    // over by the questions after this one without being read again, and a question the same as
    // the file there is there already.
    taken_.insert(path);
    if (read == ReadResult::complete) paths_by_content_.emplace(std::move(there.bytes), path);
  }
}

bool Placement::holds(const std::string& path, const std::string& bytes) const {
  WholeFileSink there;
  return question_files::read_name(writer_, path, there) == ReadResult::complete &&
         there.bytes == bytes;
}

question_files::WriteResult Placement::take_name(std::size_t i) {
  Waiting& waiting = waiting_[i];
  for (;;) {
    const std::string name = question_files::file_name_of(waiting.named.path);
    const question_files::WriteResult placed = batch_->place(i, name);
    if (placed.failure != question_files::WriteFailure::exists) return placed;
    if (holds(waiting.named.path, waiting.question.file)) {
      return skip_as_there(i, waiting.named.path);
    }
    std::optional<Written> next = free_path(waiting.question, 2);
    if (!next && !looking_failed_) return skip_as_there(i, skipped_.back().path);
    if (!next) return placed;
    move_duplicates(waiting, next->path);
    waiting.named = std::move(*next);
  }
}

question_files::WriteResult Placement::skip_as_there(std::size_t i, const std::string& path) {
  Waiting& waiting = waiting_[i];
  waiting.skipped = true;
  if (path != waiting.named.path) {
    move_duplicates(waiting, path);  // free_path skipped it at `path`
  } else {
    skip({waiting.question.line, SkipReason::already_there, {}, {}, {}, path});
  }
  return {};
}

void Placement::move_duplicates(const Waiting& waiting, const std::string& to) {
  paths_by_content_[waiting.question.file] = to;
  for (Skip& again : skipped_) {
    if (again.reason != SkipReason::already_there || again.path != waiting.named.path) continue;
    again.path = to;
  }
}

}  // namespace quiz::import
