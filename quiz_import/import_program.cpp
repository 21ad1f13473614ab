#include "quiz_import/import_program.h"

#include <cerrno>
#include <iostream>

#include "question_files/command_line.h"
#include "question_files/terminal.h"
#include "quiz_import/import_arguments.h"
#include "quiz_import/import_console.h"

namespace {

using quiz::import::Language;

// Prints each batch of results as the import settles it, and on a terminal, for a long input, a
// progress line on the standard error that the next results replace.
class ConsoleWatcher final : public quiz::import::ImportWatcher {
 public:
  ConsoleWatcher(const std::string& input, quiz::import::Mode mode, Language language)
      : input_(input),
        printer_(std::cout, input, mode, language),
        mode_(mode),
        language_(language),
        terminal_(quiz::question_files::is_terminal(quiz::question_files::StandardStream::error)) {}

  void settled(const quiz::import::ImportReport& report, std::size_t done,
               std::size_t total) override {
    clear_progress();
    printer_.print_new(report);
    std::cout.flush();
    if (terminal_ && total > kProgressFrom && done < total) {
      std::cerr << "\r" << quiz::import::progress_text(done, total, language_) << std::flush;
      progress_shown_ = true;
    }
  }

  // Each line is printed once, so the report need not keep it.
  quiz::import::Outcomes outcomes() const override {
    return quiz::import::Outcomes::dropped_once_told;
  }

  // Like every refusal, that of the input goes to the standard error.
  void finish(const quiz::import::ImportReport& report) {
    clear_progress();
    if (quiz::import::input_refused(report)) {
      quiz::import::print_report(std::cerr, input_, report, mode_, language_);
      return;
    }
    printer_.print_new(report);
    std::cout << quiz::import::summary_line(report, mode_, language_) << "\n";
  }

 private:
  static constexpr std::size_t kProgressFrom = 300;

  void clear_progress() {
    if (progress_shown_) std::cerr << "\r\033[K" << std::flush;
    progress_shown_ = false;
  }

  std::string input_;
  quiz::import::ReportPrinter printer_;
  quiz::import::Mode mode_;
  Language language_;
  bool terminal_;
  bool progress_shown_{};
};

}  // namespace

namespace quiz::import {
namespace {

// The format to read the input in: the one its bytes are in whatever it is called (a workbook,
// which is not text in any format), else the one --from names, else the one its name tells,
// which the caller has made sure of.
Format format_to_read(const Arguments& arguments, std::string_view bytes) {
  if (const std::optional<Format> format = formats::format_of_content(bytes)) return *format;
  if (arguments.format) return *arguments.format;
  return *formats::format_of_input(arguments.input, bytes);
}

}  // namespace

int run_import(const std::vector<std::string>& command_line, const FileServices& files,
               question_files::FileWriter& writer, const std::string& default_folder,
               Language language) {
  using quiz::question_files::FolderLink;
  using quiz::question_files::kExitClean;
  using quiz::question_files::kExitTrouble;
  const Arguments arguments = parse_arguments(command_line);
  switch (arguments.action) {
    case Action::show_help:
      std::cout << quiz::import::help_text(language);
      return kExitClean;
    case Action::show_version:
      std::cout << quiz::import::version_text();
      return kExitClean;
    case Action::usage_error:
      std::cerr << quiz::import::usage_error_text(arguments.bad_argument, language);
      return kExitTrouble;
    case Action::run:
      break;
  }
  const std::string folder = arguments.folder.value_or(default_folder);
  quiz::WholeFileSink input;
  const quiz::ReadResult read = files.read_file(quiz::Path{arguments.input}, input);
  const ForeignFile foreign =
      read == quiz::ReadResult::complete ? formats::foreign_file(input.bytes) : ForeignFile::none;
  if (foreign != ForeignFile::none) {
    std::cerr << quiz::import::foreign_file_text(arguments.input, foreign, language);
    return kExitTrouble;
  }
  // Without --from, a name that tells no format is the first thing to say.
  if (!arguments.format && !formats::format_of_input(arguments.input, input.bytes)) {
    std::cerr << quiz::import::unknown_format_text(arguments.input, language);
    return kExitTrouble;
  }
  if (read != quiz::ReadResult::complete || input.bytes.empty()) {
    std::cerr << quiz::import::unreadable_input_text(arguments.input, read, language);
    return kExitTrouble;
  }
  const Format format = format_to_read(arguments, input.bytes);
  if (arguments.sheet && format != Format::workbook) {
    std::cerr << quiz::import::sheet_without_workbook_text(arguments.input, language);
    return kExitTrouble;
  }
  if (arguments.mode == Mode::write) {
    const int error = writer.make_folder(folder);
    // What is there already may still be unusable: a link to nowhere, or one on the way that
    // is not followed, is said once, here, not once per question.
    const FileWriter::Opened opened = writer.open_folder(folder, FolderLink::follow);
    if (!opened.refused_link.empty()) {
      std::cerr << refused_link_text(folder, opened.refused_link, language);
      return kExitTrouble;
    }
    if (error != 0 && error != EEXIST) {
      if (opened.error == 0) writer.close(opened.handle);
      std::cerr << folder_error_text(folder, FolderStep::make, error, language);
      return kExitTrouble;
    }
    if (opened.error != 0 && opened.error != ENOTDIR) {
      std::cerr << folder_error_text(folder, FolderStep::open, opened.error, language);
      return kExitTrouble;
    }
    if (opened.error == 0) writer.close(opened.handle);
  }
  const quiz::ListResult listed = files.list_question_files(quiz::Path{folder}).result;
  if (listed != quiz::ListResult::listed && listed != quiz::ListResult::missing) {
    std::cerr << quiz::import::not_a_folder_text(folder, listed, language);
    return kExitTrouble;
  }
  ConsoleWatcher watcher(arguments.input, arguments.mode, language);
  const ImportReport report = import_questions(writer, input.bytes, format, folder, arguments.mode,
                                               arguments.overwrite, &watcher, arguments.sheet);
  watcher.finish(report);
  return exit_status(report);
}

}  // namespace quiz::import
