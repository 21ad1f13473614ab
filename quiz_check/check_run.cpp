#include "quiz_check/check_run.h"

#include <algorithm>
#include <cerrno>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"

namespace quiz::check {
namespace {

using question_files::FileRead;
using question_files::FolderToFix;
using question_files::HeldFile;
using question_files::InterruptedWrite;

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
    if (fix_ == FixMode::fix) finish_interrupted(path);
    const FolderListing listing = files_.list_question_files(Path{path});
    switch (listing.result) {
      case ListResult::listed:
        return check_folder(path, listing.names);
      case ListResult::missing:
        return problem(path, PathProblem::missing);
      case ListResult::cannot_open:
        return problem(path, PathProblem::cannot_open_folder);
      case ListResult::read_failed:
        return problem(path, PathProblem::cannot_read_folder);
      case ListResult::not_a_folder:
        break;
    }
    if (fix_ != FixMode::check_only) return fix_named_file(path);
    FileRead read = question_files::read_question_bytes(files_, path);
    if (read.result == ReadResult::missing) return problem(path, PathProblem::missing);
    if (read.result == ReadResult::cannot_open) return problem(path, PathProblem::cannot_open_file);
    file(path, read, is_question_file_name(question_files::file_name_of(path)));
  }

  const Summary& summary() const { return summary_; }

 private:
  void check_folder(const std::string& folder, const PathArray& listed) {
    if (listed.empty()) return problem(folder, PathProblem::no_question_files);
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= listed.count(); ++i) {
      names.push_back(listed.at(i, {0, 0}).native());
    }
    std::sort(names.begin(), names.end());
    if (fix_ != FixMode::check_only) return fix_folder(folder, names);
    for (const std::string& name : names) {
      const std::string path = question_files::join_path(folder, name);
      file(path, question_files::read_question_bytes(files_, path), true);
    }
  }

  // The folder is opened before its names are used, and every file is reached through it: a
  // folder swapped for another meanwhile cannot lead the fix elsewhere.
  void fix_folder(const std::string& folder, const std::vector<std::string>& names) {
    FolderToFix opened(writer_, folder);
    if (opened.error() != 0) return folder_problem(folder, opened, true);
    for (const std::string& name : names) {
      fix(opened, question_files::join_path(folder, name), opened.read(name), true);
    }
  }

  void fix_named_file(const std::string& path) {
    const question_files::PlaceOfFile place = question_files::place_of(path);
    FolderToFix opened(writer_, place.folder);
    if (opened.error() != 0) return folder_problem(path, opened, false);
    const HeldFile held = opened.read(place.name);
    if (held.result == ReadResult::missing) return problem(path, PathProblem::missing);
    if (held.result == ReadResult::cannot_open && !held.link_target) {
      return problem(path, PathProblem::cannot_open_file);
    }
    fix(opened, path, held, is_question_file_name(place.name));
  }

  // Puts right what a fix killed half-way left in the folder at `path`, or in the folder of the
  // file there, before its names are listed: a name left empty is then listed again. A folder
  // that cannot be opened is reported where the path is checked.
  void finish_interrupted(const std::string& path) {
    FolderToFix folder(writer_, path);
    if (folder.error() == 0) {
      for (const InterruptedWrite& done : folder.finish_interrupted()) {
        report_interrupted(question_files::join_path(path, done.name), done);
      }
    } else if (folder.error() == ENOTDIR || folder.error() == ENOENT) {
      FolderToFix parent(writer_, question_files::place_of(path).folder);
      if (parent.error() != 0) return;
      for (const InterruptedWrite& done : parent.finish_interrupted()) {
        report_interrupted(question_files::beside(path, done.name), done);
      }
    }
  }

  void report_interrupted(const std::string& path, const InterruptedWrite& done) {
    if (done.outcome == question_files::Interrupted::not_put_right) ++summary_.paths_not_opened;
    reporter_.interrupted_write(path, done);
  }

  void folder_problem(const std::string& path, const FolderToFix& opened, bool is_folder) {
    if (!opened.refused_link().empty()) {
      return problem(opened.refused_link(), is_folder ? PathProblem::link_of_another_user
                                                      : PathProblem::link_of_another_user_to_file);
    }
    if (opened.error() == ELOOP) {
      return problem(path,
                     is_folder ? PathProblem::link_not_fixed : PathProblem::file_folder_is_link);
    }
    return problem(path,
                   is_folder ? PathProblem::cannot_open_folder : PathProblem::cannot_open_file);
  }

  // Fixes the file first, read where it will be written, then checks what it holds.
  void fix(FolderToFix& folder, const std::string& path, const HeldFile& held, bool listed_name) {
    FileRead read{held.result, held.bytes};
    bool not_fixed = false;
    if (held.link_target || read.result == ReadResult::complete) {
      const FixOutcome outcome = fix_file(folder, held, fix_, backup_);
      if (outcome.failed() || outcome.repair.changes_anything()) {
        reporter_.file_fixed(path, outcome);
      }
      not_fixed = outcome.failed();
      summary_.files_not_fixed += not_fixed ? 1 : 0;
      summary_.files_fixed += !not_fixed && outcome.repair.changes_anything() ? 1 : 0;
      read.bytes = outcome.result(read.bytes);
    }
    // A link is not read: what it points to is checked when it is named itself.
    FileCheck check = held.link_target ? FileCheck{} : question_files::check_read(read);
    tally(path, std::move(check), listed_name, not_fixed);
  }

  void file(const std::string& path, const FileRead& read, bool listed_name) {
    tally(path, question_files::check_read(read), listed_name, false);
  }

  void tally(const std::string& path, FileCheck check, bool listed_name, bool not_fixed) {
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
  bool dry_run = false;
  std::string needs_fix;  // --dry-run or --no-backup, which go only with --fix
  const question_files::Walked walked = question_files::walk_arguments(
      arguments,
      [&](const std::string& path) {
        parsed.paths.push_back(path);
        return true;
      },
      [&](question_files::OptionArgument& option) {
        if (option.text() == "--fix") {
          parsed.fix = FixMode::fix;
        } else if (option.text() == "--dry-run") {
          dry_run = true;
          needs_fix = option.text();
        } else if (option.text() == "--no-backup") {
          parsed.backup = Backup::none;
          needs_fix = option.text();
        } else {
          return false;
        }
        return true;
      });
  if (walked.action != question_files::ToolAction::run)
    return {.action = walked.action, .bad_argument = walked.bad_argument};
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
