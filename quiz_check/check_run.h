#pragma once
// One run of quiz-check: the command line, the walk over the folders and files it names, and
// the totals that decide the exit status. Each checked file and each path that cannot be checked
// is handed to a Reporter as it comes, so printing stays out of this layer.

#include <string>
#include <vector>

#include "question_files/check_file.h"
#include "question_files/command_line.h"
#include "question_files/file_writer.h"
#include "quiz_check/fix_file.h"

namespace quiz::check {

using question_files::FileCheck;
using question_files::Finding;
using question_files::FindingKind;
using question_files::Severity;

using Action = question_files::ToolAction;

struct Arguments {
  Action action{Action::run};
  std::vector<std::string> paths{};  // empty: the question folder beside the program
  std::string bad_argument{};        // for usage_error: the option that was not understood
  FixMode fix{FixMode::check_only};  // --fix, and --dry-run with it
  Backup backup{Backup::keep};       // --no-backup with --fix: Backup::none
};

Arguments parse_arguments(const std::vector<std::string>& arguments);

enum class PathProblem {
  missing,             // exit status 2
  cannot_open_folder,  // exit status 2
  cannot_read_folder,  // opened, but reading its names failed; none of it is checked; status 2
  cannot_open_file,    // exit status 2
  no_question_files,   // a folder without question files: the quiz has nothing to show
  link_not_fixed,      // with --fix, a folder named through a symbolic link; exit status 2
  // With --fix, the path itself is the symbolic link, on the way to the folder, whose owner is
  // neither the user nor root; exit status 2.
  link_of_another_user,
  // With --fix, a file named through a symbolic link at the end of its folder's path; exit
  // status 2.
  file_folder_is_link,
  // With --fix, the path itself is the symbolic link, on the way to a file, whose owner is neither
  // the user nor root; exit status 2.
  link_of_another_user_to_file,
};

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void file_checked(const std::string& path, const FileCheck& check) = 0;
  virtual void path_problem(const std::string& path, PathProblem problem) = 0;
  // With --fix, before file_checked: what was (or would be) changed, or why nothing could be.
  // Not called for a file that needs no change.
  virtual void file_fixed(const std::string& path, const FixOutcome& outcome) = 0;
  // With --fix, before anything in its folder is looked at: what was done about the fix of the
  // file at `path` that a killed run left half-way.
  virtual void interrupted_write(const std::string& path,
                                 const question_files::InterruptedWrite& done) = 0;
};

struct Summary {
  int files_checked{};
  int files_fine{};
  int files_with_warnings{};  // warnings but no error
  int files_with_errors{};
  int paths_not_opened{};  // folders and files that could not be opened or read
  int folders_without_questions{};
  FixMode fix{FixMode::check_only};
  int files_fixed{};      // with --dry-run: that would be fixed
  int files_not_fixed{};  // a fix was needed but could not be made; counted with errors too
};

// Checks every path in order through `files`: a folder as the quiz lists it (names in byte order),
// a file on its own. An empty list means `default_folder`. With `fix` other than check_only, each
// file is read through `writer` in its folder, opened once for all its files, and fixed first
// (see fix_file); what it then holds is checked.
Summary check_paths(const FileServices& files, FileWriter& writer,
                    const std::vector<std::string>& paths, const std::string& default_folder,
                    Reporter& reporter, FixMode fix = FixMode::check_only,
                    Backup backup = Backup::keep);

// kExitTrouble when a path could not be opened, else kExitFaults when a file has an error or a
// folder holds no question file, else kExitClean.
int exit_status(const Summary& summary);

}  // namespace quiz::check
