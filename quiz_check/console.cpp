#include "quiz_check/console.h"

#include <string_view>

#include "question_files/escaping.h"
#include "question_files/finding_messages.h"
#include "quiz_check/check_messages.h"

namespace quiz::check {
namespace {

using question_files::label_gap;
using question_files::note_label;
using question_files::severity_label;

constexpr const char* kBold = "1";
constexpr const char* kError = "1;31";
constexpr const char* kWarning = "1;35";
constexpr const char* kNote = "1;36";
constexpr const char* kFine = "1;32";

const char* severity_style(Severity severity) {
  return severity == Severity::error ? kError : kWarning;
}

}  // namespace

Colour colour_choice(bool is_terminal, const char* no_color, const char* term) {
  if (!is_terminal) return Colour::off;
  if (no_color != nullptr && *no_color != '\0') return Colour::off;
  if (term != nullptr && std::string_view(term) == "dumb") return Colour::off;
  return Colour::on;
}

std::string ConsoleReporter::paint(const char* style, const std::string& text) const {
  if (colour_ == Colour::off) return text;
  return std::string("\x1b[") + style + "m" + text + "\x1b[0m";
}

void ConsoleReporter::location(const std::string& path, int line) {
  const std::string shown = question_files::escaped(path);
  out_ << paint(kBold, line > 0 ? shown + ":" + std::to_string(line) + ":" : shown + ":") << ' ';
}

void ConsoleReporter::file_checked(const std::string& path, const FileCheck& check) {
  for (const Finding& finding : check.findings) {
    const question_files::Message message =
        question_files::finding_message(finding, check, path, language_);
    const Severity level = question_files::severity(finding.kind);
    location(path, finding.line);
    out_ << paint(severity_style(level), severity_label(level, language_)) << label_gap(language_)
         << message.text << '\n';
    if (!message.advice.empty()) {
      out_ << "    " << paint(kNote, note_label(language_)) << label_gap(language_)
           << message.advice << '\n';
    }
    if (!message.command.empty()) out_ << "        " << message.command << '\n';
  }
}

void ConsoleReporter::path_problem(const std::string& path, PathProblem problem) {
  location(path, 0);
  out_ << paint(kError, severity_label(Severity::error, language_)) << label_gap(language_)
       << path_problem_text(problem, language_) << '\n';
}

void ConsoleReporter::file_fixed(const std::string& path, const FixOutcome& outcome) {
  location(path, 0);
  if (outcome.failed()) {
    out_ << paint(kError, severity_label(Severity::error, language_)) << label_gap(language_);
  } else {
    out_ << paint(kFine, fixed_label(outcome.mode, language_)) << label_gap(language_);
  }
  out_ << fix_outcome_text(outcome, path, language_) << '\n';
}

void ConsoleReporter::interrupted_write(const std::string& path,
                                        const question_files::InterruptedWrite& done) {
  location(path, 0);
  if (done.outcome == question_files::Interrupted::not_put_right) {
    out_ << paint(kError, severity_label(Severity::error, language_));
  } else {
    out_ << paint(kNote, note_label(language_));
  }
  out_ << label_gap(language_) << interrupted_write_text(done, path, language_) << '\n';
}

void ConsoleReporter::summary(const Summary& summary) {
  const bool clean = exit_status(summary) == 0 && summary.files_with_warnings == 0;
  out_ << paint(clean ? kFine : kBold, summary_line(summary, language_)) << '\n';
}

}  // namespace quiz::check
