#pragma once
// quiz-check --fix on one file, read in its folder without following a link: the repair of its
// bytes (question_files/repair.h) written safely over it (question_files/safe_write.h), or with
// --dry-run only worked out. A link is not followed, and not fixed.

#include <optional>
#include <string>

#include "question_files/file_writer.h"
#include "question_files/repair.h"
#include "question_files/safe_write.h"
#include "support/text.h"

namespace quiz::check {

using question_files::Backup;
using question_files::FileWriter;
using question_files::FolderToFix;
using question_files::HeldFile;
using question_files::Repair;
using question_files::WriteResult;

enum class FixMode { check_only, fix, dry_run };

struct FixOutcome {
  Repair repair{};
  FixMode mode{FixMode::fix};
  Backup backup{Backup::keep};
  WriteResult write{};        // how writing went, when the file was written
  std::string backup_name{};  // in the file's folder: the backup made (or that would be made)
  std::optional<std::string> link_target{};  // the file is a link to this, and was left alone

  // Something was to be changed, but the change was not made (or, for a dry run, could not be).
  bool failed() const { return link_target || repair.refused() || !write.ok(); }
  // The bytes the file holds after the fix (for a dry run: would hold): the repaired ones also
  // after a failure that came once they had taken the file's name.
  const Bytes& result(const Bytes& before) const {
    const bool in_place =
        !failed() || (!link_target && !repair.refused() && !write.file_unchanged());
    return in_place && repair.changes_anything() ? repair.repaired : before;
  }
};

// Repairs `file`, read in `folder`. It is written only when something changes and `mode` is
// FixMode::fix.
FixOutcome fix_file(FolderToFix& folder, const HeldFile& file, FixMode mode, Backup backup);

}  // namespace quiz::check
