#pragma once
// The printing layer of quiz-import: one line per question written (or that would be written)
// and per item skipped, in the order of the input, each named "INPUT:LINE:", then the summary.
// The words are those of messages/import_messages.h.

#include <ostream>
#include <string>

#include "quiz_import/messages/import_messages.h"

namespace quiz::import {

// Prints a report's lines as the import settles them: each call prints what is new since the
// last one, then the line of the stop, if any.
class ReportPrinter final {
 public:
  ReportPrinter(std::ostream& out, std::string input, Mode mode, Language language);
  void print_new(const ImportReport& report);

 private:
  std::ostream& out_;
  std::string input_;
  Mode mode_;
  Language language_;
  std::size_t written_{};
  std::size_t skipped_{};
  bool header_printed_{};
  bool stop_printed_{};
};

// Every line of the report, then the summary.
void print_report(std::ostream& out, const std::string& input, const ImportReport& report,
                  Mode mode, Language language);
}  // namespace quiz::import
