#include "quiz_check/check_run.h"

#include <algorithm>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"

namespace quiz::check {
namespace {

using question_files::ArgumentKind;
using question_files::FileRead;

// Checks the paths of one run, one at a time, and keeps the totals.
class PathChecker final {
 public:
  PathChecker(const FileServices& files, FileWriter& writer, Reporter& reporter, FixMode fix,
              Backup backup)
      : files_(files), writer_(writer), reporter_(reporter), fix_(fix), backup_(backup) {
    summary_.fix = fix;
  }

  // A path is listed as a folder first; only what is not a folder is read as a file. Each
  // failure is reported with the reason the listing or the read gave.
  void check_path(const std::string& path) {
    const FolderListing listing = files_.list_question_files(path);
    switch (listing.result) {
      case ListResult::listed:
        return check_folder(path, listing.names);
      case ListResult::missing:
        return problem(path, PathProblem::missing);
      case ListResult::cannot_open:
        return problem(path, PathProblem::cannot_open_folder);
      case ListResult::not_a_folder:
        break;
    }
    FileRead read = question_files::read_question_bytes(files_, path);
    if (read.result == ReadResult::missing) return problem(path, PathProblem::missing);
    if (read.result == ReadResult::cannot_open) return problem(path, PathProblem::cannot_open_file);
    file(path, std::move(read), is_question_file_name(question_files::file_name_of(path)));
  }

  const Summary& summary() const { return summary_; }

 private:
  void check_folder(const std::string& folder, const TextArray& listed) {
    if (listed.empty()) return problem(folder, PathProblem::no_question_files);
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= listed.count(); ++i) names.push_back(listed.at(i, {0, 0}));
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = question_files::join_path(folder, name);
      file(path, question_files::read_question_bytes(files_, path), true);
    }
  }

  // Fixes the file first when asked to, then checks what it holds.
  void file(const std::string& path, FileRead read, bool listed_name) {
    bool not_fixed = false;
    if (fix_ != FixMode::check_only && read.result == ReadResult::complete) {
      const FixOutcome outcome = fix_file(writer_, path, read.bytes, fix_, backup_);
      if (outcome.failed() || outcome.repair.changes_anything()) {
        reporter_.file_fixed(path, outcome);
      }
      not_fixed = outcome.failed();
      summary_.files_not_fixed += not_fixed ? 1 : 0;
      summary_.files_fixed += !not_fixed && outcome.repair.changes_anything() ? 1 : 0;
      read.bytes = outcome.result(read.bytes);
    }
    FileCheck check = question_files::check_read(read);
    if (!listed_name) check.findings.insert(check.findings.begin(), {FindingKind::name_not_listed});
    ++summary_.files_checked;
    if (not_fixed || question_files::has_severity(check, Severity::error)) {
      ++summary_.files_with_errors;
    } else if (question_files::has_severity(check, Severity::warning)) {
      ++summary_.files_with_warnings;
    } else {
      ++summary_.files_fine;
    }
    reporter_.file_checked(path, check);
  }

  void problem(const std::string& path, PathProblem kind) {
    if (kind == PathProblem::no_question_files) {
      ++summary_.folders_without_questions;
    } else {
      ++summary_.paths_not_opened;
    }
    reporter_.path_problem(path, kind);
  }

  const FileServices& files_;
  FileWriter& writer_;
  Reporter& reporter_;
  FixMode fix_;
  Backup backup_;
  Summary summary_{};
};

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool options_end = false;
  bool dry_run = false;
  std::string needs_fix;  // --dry-run or --no-backup, which go only with --fix
  for (const std::string& argument : arguments) {
    const ArgumentKind kind = question_files::argument_kind(argument, options_end);
    if (kind == ArgumentKind::operand) {
      parsed.paths.push_back(argument);
    } else if (kind == ArgumentKind::end_of_options) {
      options_end = true;
    } else if (kind == ArgumentKind::help) {
      return {Action::show_help};
    } else if (kind == ArgumentKind::version) {
      return {Action::show_version};
    } else if (argument == "--fix") {
      parsed.fix = FixMode::fix;
    } else if (argument == "--dry-run") {
      dry_run = true;
      needs_fix = argument;
    } else if (argument == "--no-backup") {
      parsed.backup = Backup::none;
      needs_fix = argument;
    } else {
      return {Action::usage_error, {}, argument};
    }
  }
  if (parsed.fix == FixMode::check_only && !needs_fix.empty()) {
    return {Action::usage_error, {}, needs_fix};
  }
  if (dry_run) parsed.fix = FixMode::dry_run;
  return parsed;
}

Summary check_paths(const FileServices& files, FileWriter& writer,
                    const std::vector<std::string>& paths, const std::string& default_folder,
                    Reporter& reporter, FixMode fix, Backup backup) {
  PathChecker checker(files, writer, reporter, fix, backup);
  if (paths.empty()) checker.check_path(default_folder);
  for (const std::string& path : paths) checker.check_path(path);
  return checker.summary();
}

int exit_status(const Summary& summary) {
  if (summary.paths_not_opened > 0) return question_files::kExitTrouble;
  if (summary.files_with_errors > 0 || summary.folders_without_questions > 0) {
    return question_files::kExitFaults;
  }
  return question_files::kExitClean;
}

}  // namespace quiz::check
