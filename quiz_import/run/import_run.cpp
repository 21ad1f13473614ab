#include "quiz_import/run/import_run.h"

#include "question_files/command_line.h"
#include "quiz_import/run/placement.h"

namespace quiz::import {
namespace {

using formats::Draft;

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

}  // namespace

ImportReport import_questions(FileWriter& writer, std::string_view input, Format format,
                              const std::string& folder, Mode mode, Overwrite overwrite,
                              ImportWatcher* watcher, const std::optional<std::string>& sheet) {
  ImportReport report;
  report.format = format;
  const formats::ReadOptions options{sheet};
  std::size_t total = 0;
  report.input = formats::read_input(format, input, options, [&](const Draft&) { ++total; });
  if (report.input.refused()) return report;
  Placement placement(writer, folder, mode, overwrite, report);
  DraftImport import(placement, report, watcher, total);
  formats::read_input(format, input, options, [&](const Draft& draft) { import.take(draft); });
  import.finish();
  return report;
}

bool input_refused(const ImportReport& report) { return report.input.refused(); }

int exit_status(const ImportReport& report) {
  if (input_refused(report) || report.stop) return question_files::kExitTrouble;
  return report.tally.faults > 0 ? question_files::kExitFaults : question_files::kExitClean;
}

}  // namespace quiz::import
