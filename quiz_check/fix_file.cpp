#include "quiz_check/fix_file.h"

namespace quiz::check {

FixOutcome fix_file(const std::string& path, const Bytes& bytes, FixMode mode, Backup backup) {
  FixOutcome outcome{plan_repair(bytes), mode, backup};
  if (mode == FixMode::fix && outcome.repair.changes_anything()) {
    outcome.write = replace_file(path, bytes, outcome.repair.repaired, backup);
  }
  return outcome;
}

}  // namespace quiz::check
