#include "quiz_check/fix_file.h"

namespace quiz::check {

FixOutcome fix_file(FileWriter& writer, const std::string& path, const Bytes& bytes, FixMode mode,
                    Backup backup) {
  FixOutcome outcome{question_files::plan_repair(bytes), mode, backup};
  if (mode == FixMode::fix && outcome.repair.changes_anything()) {
    outcome.write =
        question_files::replace_file(writer, path, bytes, outcome.repair.repaired, backup);
  }
  return outcome;
}

}  // namespace quiz::check
