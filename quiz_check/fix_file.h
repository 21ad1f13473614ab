#pragma once
// quiz-check --fix on one file: the repair of its bytes (repair.h) written safely over it
// (safe_write.h), or with --dry-run only worked out.

#include <string>

#include "quiz_check/repair.h"
#include "quiz_check/safe_write.h"
#include "support/text.h"

namespace quiz::check {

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

// Repairs the file at `path`, whose content is `bytes`. The file is written only when something
// changes and `mode` is FixMode::fix.
FixOutcome fix_file(const std::string& path, const Bytes& bytes, FixMode mode, Backup backup);

}  // namespace quiz::check
