#include "quiz_import/import_run.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <unordered_map>

#include "question_bank/file_services.h"
#include "question_files/batch_write.h"
#include "question_files/command_line.h"

namespace quiz::import {
namespace {

using question_files::ArgumentKind;

Table table_of(std::string_view text, Format format) {
  switch (format) {
    case Format::workbook:
    case Format::moodle_xml:
      break;  // not text: see import_questions
    case Format::csv:
      return read_table(text, Delimiter::comma);
    case Format::tsv:
      return read_table(text, Delimiter::tab);
    case Format::aiken:
      return {.drafts = read_aiken(text)};
  }
  return {};
}

// Whether a failure to give a file its name is about that name alone, which the folder's file
// system refuses (a name Windows reserves, on a disk mounted to refuse them, too long a name,
// characters the disk cannot hold), so that the questions after it may still go in.
bool name_refused(const question_files::WriteResult& result) {
  return result.failure == question_files::WriteFailure::rename &&
         (result.error == EINVAL || result.error == ENAMETOOLONG || result.error == EILSEQ);
}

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
  bool place(const Question& question) {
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

  bool batch_full() const { return waiting_.size() + skipped_.size() >= kBatch; }

  // Writes the questions waiting in the batch and reports the batch. False when that stopped
  // the import. The names a batch takes are made last by the next batch's flush, or at once
  // when it is the last.
  bool settle(Settle when) {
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

 private:
  struct Waiting {
    Question question;
    Written named;
    bool skipped{};  // its name was refused, or it was found in the folder already
  };

  // Skips the waiting question `i`, whose name the file system refused, so that the questions
  // after it still go in; its staged file is removed with the batch. The same question met again
  // in the batch, skipped as there already, is skipped for the same reason instead.
  question_files::WriteResult refuse_name(std::size_t i,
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

  // Moves the first `placed` waiting questions that took their names, and every skip, to the
  // report, each list in the order of the input.
  void report(std::size_t placed) {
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

  // Writes what is waiting, then stops the import at `stop` unless that failed first.
  bool halt(const Stop& stop) {
    if (settle(Settle::last)) report_.stop = stop;
    return false;
  }

  // The first free name for `question` from copy number `copy` on, after looking at what the
  // folder holds; nothing when the question is there already or the import stopped.
  std::optional<Written> free_path(const Question& question, int copy) {
    for (;; ++copy) {
      FileName file = file_name_for(question.question, copy, name_room_);
      std::string path = question_files::join_path(folder_, file.name);
      if (taken_.contains(path)) continue;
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
      // A folder, another file or something that is no file at all holds the name; a name that
      // cannot be looked at would be passed over for ever, so it stops the import.
      if (read == ReadResult::cannot_open || read == ReadResult::read_failed) {
        looking_failed_ = Stop{question.line, path, read};
        return std::nullopt;
      }
    }
  }

  // Whether `name` is to be looked at before it is taken; in a dry run every name is.
  bool may_be_taken(const std::string& name) { return !batch_ || batch_->may_be_taken(name); }

  // Whether the file at `path` holds `bytes`.
  bool holds(const std::string& path, const std::string& bytes) const {
    WholeFileSink there;
    return question_files::read_name(writer_, path, there) == ReadResult::complete &&
           there.bytes == bytes;
  }

  // Renames the waiting question `i` to its name, or to the next free one when the name is taken
  // by now: by another program since the folder was listed, or under another spelling on a disk
  // that ignores letter case. A file there with the same content is the question already there.
  question_files::WriteResult take_name(std::size_t i) {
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

  // Skips the waiting question `i`, found at `path` in the folder when it was to take its name;
  // its staged file is removed with the batch.
  question_files::WriteResult skip_as_there(std::size_t i, const std::string& path) {
    Waiting& waiting = waiting_[i];
    waiting.skipped = true;
    if (path != waiting.named.path) {
      move_duplicates(waiting, path);  // free_path skipped it at `path`
    } else {
      skip({waiting.question.line, SkipReason::already_there, {}, {}, {}, path});
    }
    return {};
  }

  // The questions the same as `waiting`, skipped as already there at its name, are at `to`.
  void move_duplicates(const Waiting& waiting, const std::string& to) {
    paths_by_content_[waiting.question.file] = to;
    for (Skip& again : skipped_) {
      if (again.reason != SkipReason::already_there || again.path != waiting.named.path) continue;
      again.path = to;
    }
  }

  FileWriter& writer_;
  const std::string& folder_;
  Mode mode_;
  Overwrite overwrite_;
  ImportReport& report_;
  std::set<std::string> taken_{};
  std::unordered_map<std::string, std::string> paths_by_content_{};
  // One for the whole import, so that the folder is listed for left-overs once, not per batch.
  std::optional<question_files::BatchWrite> batch_{};
  std::vector<Waiting> waiting_{};
  std::vector<Skip> skipped_{};
  std::optional<Stop> looking_failed_{};
  int last_line_{};  // of the last question given a name
  const std::size_t name_room_;
};

// Tells `watcher`, if any, of the outcomes settled so far, and drops them if it wants them told
// once.
void tell(ImportWatcher* watcher, ImportReport& report, std::size_t done, std::size_t total) {
  if (!watcher) return;
  watcher->settled(report, done, total);
  if (watcher->outcomes() == Outcomes::kept) return;
  report.written = {};
  report.skipped = {};
}

// Makes a question of each draft it is given and places it, settling a batch at a time and
// telling the watcher of each batch, so that a draft is kept no longer than its batch.
class DraftImport final {
 public:
  DraftImport(Placement& placement, ImportReport& report, ImportWatcher* watcher, std::size_t total)
      : placement_(placement), report_(report), watcher_(watcher), total_(total) {}

  void take(const Draft& draft) {
    if (stopped_) return;
    ++done_;
    std::variant<Question, Skip> made = make_question(draft);
    if (Skip* skip = std::get_if<Skip>(&made)) {
      placement_.skip(std::move(*skip));
    } else if (!placement_.place(std::get<Question>(made))) {
      stopped_ = true;
      return;
    }
    if (!placement_.batch_full()) return;
    if (!placement_.settle(Settle::batch)) {
      stopped_ = true;
      return;
    }
    tell(watcher_, report_, done_, total_);
  }

  void finish() {
    if (!report_.stop) placement_.settle(Settle::last);
    tell(watcher_, report_, total_, total_);
  }

 private:
  Placement& placement_;
  ImportReport& report_;
  ImportWatcher* watcher_;
  std::size_t total_;
  std::size_t done_{};
  bool stopped_{};
};

void take_head(const TableHead& head, ImportReport& report) {
  report.title_lines = head.title_lines;
  report.header_line = head.header_line;
  report.ignored_columns = head.ignored_columns;
}

// Imports the drafts of a workbook's sheet as its rows are read, keeping none of the rows. The
// sheet is read twice: first for its faults, which refuse it whole before anything is placed,
// its tabs, its head and the count of its drafts; then for its drafts, one batch at a time.
void import_sheet(std::string_view input, const std::optional<std::string>& wanted,
                  ImportReport& report, Placement& placement, ImportWatcher* watcher) {
  std::size_t total = 0;
  TableDrafts counted([&](const Draft&) { ++total; });
  Sheet sheet = read_sheet_rows(input, wanted, [&](TableRow row) { counted.take(std::move(row)); });
  report.workbook_fault = sheet.fault;
  report.sheet_tabs = std::move(sheet.tabs);
  if (sheet.fault == WorkbookFault::no_such_sheet) report.sheet_name = *wanted;
  if (sheet.fault != WorkbookFault::none) return;
  counted.finish();
  report.sheet_name = std::move(sheet.name);
  report.sheet_choice = sheet.choice;
  report.unshown_formats = std::move(sheet.unshown_formats);
  take_head(counted.head(), report);
  DraftImport import(placement, report, watcher, total);
  TableDrafts drafts([&](const Draft& draft) { import.take(draft); });
  read_sheet_rows(input, wanted, [&](TableRow row) { drafts.take(std::move(row)); });
  drafts.finish();
  import.finish();
}

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool options_end = false;
  bool have_input = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string_view option) -> std::optional<std::string> {
      if (argument.starts_with(std::string(option) + "="))
        return argument.substr(option.size() + 1);
      if (argument == option && i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    const ArgumentKind kind = question_files::argument_kind(argument, options_end);
    if (kind == ArgumentKind::operand) {
      if (have_input) return {Action::usage_error, {}, {}, {}, {}, {}, argument};
      parsed.input = argument;
      have_input = true;
    } else if (kind == ArgumentKind::end_of_options) {
      options_end = true;
    } else if (kind == ArgumentKind::help) {
      return {Action::show_help};
    } else if (kind == ArgumentKind::version) {
      return {Action::show_version};
    } else if (argument == "--dry-run") {
      parsed.mode = Mode::dry_run;
    } else if (argument == "--overwrite") {
      parsed.overwrite = Overwrite::yes;
    } else if (auto from = value("--from")) {
      parsed.format = *from == "csv"                      ? std::optional(Format::csv)
                      : *from == "tsv"                    ? std::optional(Format::tsv)
                      : *from == "aiken"                  ? std::optional(Format::aiken)
                      : *from == "xlsx" || *from == "ods" ? std::optional(Format::workbook)
                      : *from == "moodle-xml"             ? std::optional(Format::moodle_xml)
                                                          : std::nullopt;
      if (!parsed.format) return {Action::usage_error, {}, {}, {}, {}, {}, argument};
    } else if (auto into = value("--into")) {
      parsed.folder = *into;
    } else if (auto sheet = value("--sheet"); sheet && !sheet->empty()) {
      parsed.sheet = *sheet;
    } else {
      return {Action::usage_error, {}, {}, {}, {}, {}, argument};
    }
  }
  if (!have_input) return {Action::usage_error};
  return parsed;
}

std::optional<Format> format_of_name(std::string_view path) {
  const std::string extension = ascii_lowered(path.substr(std::min(path.rfind('.'), path.size())));
  if (extension == ".csv") return Format::csv;
  if (extension == ".tsv" || extension == ".tab") return Format::tsv;
  if (extension == ".txt") return Format::aiken;
  if (extension == ".xlsx" || extension == ".ods") return Format::workbook;
  if (extension == ".xml") return Format::moodle_xml;
  return std::nullopt;
}

std::optional<Format> format_of_input(std::string_view path, std::string_view bytes) {
  if (is_zip_archive(bytes)) return Format::workbook;
  const std::optional<Format> format = format_of_name(path);
  const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  return format == Format::aiken && utf16 ? Format::tsv : format;
}

ForeignFile foreign_file(std::string_view bytes) {
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ForeignFile::old_workbook;
  if (bytes.starts_with("%PDF-")) return ForeignFile::pdf;
  return ForeignFile::none;
}

// The folder is read through `writer`, which never follows a link at a question's name; `files`
// stays in the signature for its callers.
ImportReport import_questions(const FileServices& /*files*/, FileWriter& writer,
                              std::string_view input, Format format, const std::string& folder,
                              Mode mode, Overwrite overwrite, ImportWatcher* watcher,
                              const std::optional<std::string>& sheet_wanted) {
  ImportReport report;
  report.format = format;
  Placement placement(writer, folder, mode, overwrite, report);
  if (format == Format::workbook) {
    import_sheet(input, sheet_wanted, report, placement, watcher);
    return report;
  }
  Table table;
  if (format == Format::moodle_xml) {
    // XML says its own encoding, which expat reads.
    MoodleExport moodle = read_moodle_xml(input);
    report.moodle_fault = moodle.fault;
    report.fault_line = moodle.line;
    report.fault_encoding = std::move(moodle.encoding);
    if (moodle.fault != MoodleFault::none) return report;
    table.drafts = std::move(moodle.drafts);
  } else {
    question_files::DecodedText text = question_files::decode_text(input);
    report.refusal = text.refusal;
    report.encoding = text.from;
    if (text.refusal != DecodeRefusal::none) return report;
    table = table_of(text.utf8, format);
  }
  take_head({table.title_lines, table.header_line, table.ignored_columns}, report);
  DraftImport import(placement, report, watcher, table.drafts.size());
  for (const Draft& draft : table.drafts) import.take(draft);
  import.finish();
  return report;
}

bool input_refused(const ImportReport& report) {
  return report.refusal != DecodeRefusal::none || report.workbook_fault != WorkbookFault::none ||
         report.moodle_fault != MoodleFault::none;
}

int exit_status(const ImportReport& report) {
  if (input_refused(report) || report.stop) return question_files::kExitTrouble;
  return report.tally.faults > 0 ? question_files::kExitFaults : question_files::kExitClean;
}

}  // namespace quiz::import
