#pragma once
// quiz-check --fix on one file: the repair of its bytes (question_files/repair.h) written safely
// over it (question_files/safe_write.h), or with --dry-run only worked out.

#include <string>

#include "question_files/file_writer.h"
#include "question_files/repair.h"
#include "question_files/safe_write.h"
#include "support/text.h"

namespace quiz::check {

using question_files::Backup;
using question_files::FileWriter;
using question_files::Repair;
using question_files::WriteResult;

enum class FixMode { check_only, fix, dry_run };

struct FixOutcome {
  Repair repair{};
  FixMode mode{FixMode::fix};
  Backup backup{Backup::keep};
  WriteResult write{};  // how writing went, when the file was written

  // Nothing was to be changed, or the change was made (or, for a dry run, could be).
  bool failed() const { return repair.refused() || !write.ok(); }
  // The bytes the file holds after the fix (for a dry run: would hold).
  const Bytes& result(const Bytes& before) const {
    return !failed() && repair.changes_anything() ? repair.repaired : before;
  }
};

// Repairs the file at `path`, whose content is `bytes`. The file is written through `writer`
// only when something changes and `mode` is FixMode::fix.
FixOutcome fix_file(FileWriter& writer, const std::string& path, const Bytes& bytes, FixMode mode,
                    Backup backup);

}  // namespace quiz::check
