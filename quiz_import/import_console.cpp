/*
 * Prints an import report as lines named "INPUT:LINE:", which can be done in stages. ReportPrinter
 * remembers how many written and skipped items it has printed, and whether the header and stop
 * lines are out. Repeated print_new calls on a growing report therefore print only what is new.
 * print_report uses a fresh printer once, then adds the summary.
 */
#include "quiz_import/import_console.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "question_files/escaping.h"
#include "question_files/finding_messages.h"

namespace quiz::import {

using question_files::escaped;
using question_files::say;

ReportPrinter::ReportPrinter(std::ostream& out, std::string input, Mode mode, Language language)
    : out_(out), input_(std::move(input)), mode_(mode), language_(language) {}

void ReportPrinter::print_new(const ImportReport& report) {
  const Language l = language_;
  if (input_refused(report)) {
    out_ << escaped(input_) << ": "
         << question_files::severity_label(question_files::Severity::error, l)
         << question_files::label_gap(l) << refused_input_text(report, l) << "\n";
    return;
  }
  // The items settled since the last call, merged back into the order of the input.
  std::vector<std::pair<int, std::string>> lines;
  if (report.input.head.header_line && !header_printed_)
    lines.emplace_back(*report.input.head.header_line, header_row_text(report, l));
  // Set even when there is no header line, so the header is never looked for again.
  header_printed_ = true;
  // The lists may have dropped what was printed before: they hold the last of the tally.
  const std::size_t written_dropped = report.tally.written - report.written.size();
  const std::size_t skipped_dropped = report.tally.skipped - report.skipped.size();
  for (; written_ < report.tally.written; ++written_) {
    const Written& written = report.written[written_ - written_dropped];
    lines.emplace_back(
        written.line,
        (mode_ == Mode::dry_run ? say(l, "would write ", "将写入 ") : say(l, "wrote ", "已写入 ")) +
            escaped(written.path) + name_changes_text(written.name_changes, l));
  }
  for (; skipped_ < report.tally.skipped; ++skipped_) {
    const Skip& skip = report.skipped[skipped_ - skipped_dropped];
    lines.emplace_back(skip.line,
                       say(l, "skipped: ", "跳过：") + skip_reason_text(skip, report.format, l));
  }
  // Stable, so a header and an item on the same line keep their order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Added after the sort, so the stop always prints last whatever its line.
  if (report.stop && !stop_printed_)
    lines.emplace_back(report.stop->line, stop_text(*report.stop, l));
  stop_printed_ = stop_printed_ || report.stop;
  for (const auto& [line, text] : lines) {
    out_ << escaped(input_) << ":" << line << ": " << text << "\n";
  }
}

void print_report(std::ostream& out, const std::string& input, const ImportReport& report,
                  Mode mode, Language l) {
  ReportPrinter printer(out, input, mode, l);
  printer.print_new(report);
  // A refused input has already printed its single error line and gets no summary.
  if (!input_refused(report)) out << summary_line(report, mode, l) << "\n";
}

}  // namespace quiz::import
