#include "quiz_check/fix_file.h"

namespace quiz::check {

FixOutcome fix_file(FolderToFix& folder, const HeldFile& file, FixMode mode, Backup backup) {
  if (file.link_target) return {{}, mode, backup, {}, {}, file.link_target};
  FixOutcome outcome{question_files::plan_repair(file.bytes), mode, backup};
  if (!outcome.repair.changes_anything()) return outcome;
  if (mode == FixMode::fix) {
    outcome.write = folder.replace(file, outcome.repair.repaired, backup);
    outcome.backup_name = outcome.write.backup;
  } else if (backup == Backup::keep) {
    outcome.backup_name = folder.free_backup_name(file.name());
  }
  return outcome;
}

}  // namespace quiz::check
