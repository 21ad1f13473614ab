#include "quiz_import/import_run.h"

#include <algorithm>
#include <set>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"

namespace quiz::import {
namespace {

using question_files::ArgumentKind;

std::vector<Draft> drafts_of(std::string_view text, Format format) {
  switch (format) {
    case Format::csv:
      return read_table(text, Delimiter::comma);
    case Format::tsv:
      return read_table(text, Delimiter::tab);
    case Format::aiken:
      return read_aiken(text);
  }
  return {};
}

// Places the questions in the folder: chooses each file's name and writes it.
class Placement final {
 public:
  Placement(const FileServices& files, FileWriter& writer, const std::string& folder, Mode mode,
            Overwrite overwrite, ImportReport& report)
      : files_(files),
        writer_(writer),
        folder_(folder),
        mode_(mode),
        overwrite_(overwrite),
        report_(report) {}

  void place(const Question& question) {
    for (int copy = 1;; ++copy) {
      const std::string path =
          question_files::join_path(folder_, file_name_for(question.question, copy));
      if (taken_.contains(path)) continue;
      if (overwrite_ == Overwrite::no) {
        // Anything at the name but a file with the same bytes passes the name over.
        WholeFileSink there;
        const ReadResult read = files_.read_file(path, there);
        if (read != ReadResult::missing && read != ReadResult::complete) continue;
        if (read == ReadResult::complete && there.bytes != question.file) continue;
        if (read == ReadResult::complete) {
          report_.skipped.push_back({question.line, SkipReason::already_there, {}, {}, {}, path});
          return;
        }
      }
      taken_.insert(path);
      return write(question, path);
    }
  }

 private:
  void write(const Question& question, const std::string& path) {
    if (mode_ == Mode::write) {
      const question_files::WriteResult result =
          question_files::create_file(writer_, path, question.file, overwrite_);
      if (!result.ok()) {
        report_.skipped.push_back(
            {question.line, SkipReason::write_failed, {}, {}, {}, path, result});
        return;
      }
    }
    report_.written.push_back({question.line, path});
  }

  const FileServices& files_;
  FileWriter& writer_;
  const std::string& folder_;
  Mode mode_;
  Overwrite overwrite_;
  ImportReport& report_;
  std::set<std::string> taken_{};
};

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool options_end = false;
  bool have_input = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string_view option) -> std::optional<std::string> {
      if (argument.starts_with(std::string(option) + "="))
        return argument.substr(option.size() + 1);
      if (argument == option && i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    const ArgumentKind kind = question_files::argument_kind(argument, options_end);
    if (kind == ArgumentKind::operand) {
      if (have_input) return {Action::usage_error, {}, {}, {}, {}, {}, argument};
      parsed.input = argument;
      have_input = true;
    } else if (kind == ArgumentKind::end_of_options) {
      options_end = true;
    } else if (kind == ArgumentKind::help) {
      return {Action::show_help};
    } else if (kind == ArgumentKind::version) {
      return {Action::show_version};
    } else if (argument == "--dry-run") {
      parsed.mode = Mode::dry_run;
    } else if (argument == "--overwrite") {
      parsed.overwrite = Overwrite::yes;
    } else if (auto from = value("--from")) {
      parsed.format = *from == "csv"     ? std::optional(Format::csv)
                      : *from == "tsv"   ? std::optional(Format::tsv)
                      : *from == "aiken" ? std::optional(Format::aiken)
                                         : std::nullopt;
      if (!parsed.format) return {Action::usage_error, {}, {}, {}, {}, {}, argument};
    } else if (auto into = value("--into")) {
      parsed.folder = *into;
    } else {
      return {Action::usage_error, {}, {}, {}, {}, {}, argument};
    }
  }
  if (!have_input) return {Action::usage_error};
  return parsed;
}

std::optional<Format> format_of_name(std::string_view path) {
  const std::string extension = ascii_lowered(path.substr(std::min(path.rfind('.'), path.size())));
  if (extension == ".csv") return Format::csv;
  if (extension == ".tsv" || extension == ".tab") return Format::tsv;
  if (extension == ".txt") return Format::aiken;
  return std::nullopt;
}

ImportReport import_questions(const FileServices& files, FileWriter& writer, std::string_view input,
                              Format format, const std::string& folder, Mode mode,
                              Overwrite overwrite) {
  ImportReport report;
  question_files::DecodedText text = question_files::decode_text(input);
  report.refusal = text.refusal;
  report.encoding = text.from;
  if (text.refusal != DecodeRefusal::none) return report;
  std::vector<Draft> drafts = drafts_of(text.utf8, format);
  if (format != Format::aiken && !drafts.empty() && is_header(drafts.front())) {
    report.header_line = drafts.front().line;
    drafts.erase(drafts.begin());
  }
  Placement placement(files, writer, folder, mode, overwrite, report);
  for (const Draft& draft : drafts) {
    std::variant<Question, Skip> made = make_question(draft);
    if (Skip* skip = std::get_if<Skip>(&made)) {
      report.skipped.push_back(std::move(*skip));
    } else {
      placement.place(std::get<Question>(made));
    }
  }
  return report;
}

int exit_status(const ImportReport& report) {
  if (report.refusal != DecodeRefusal::none) return question_files::kExitTrouble;
  const bool fault =
      std::any_of(report.skipped.begin(), report.skipped.end(),
                  [](const Skip& skip) { return skip.reason != SkipReason::already_there; });
  return fault ? question_files::kExitFaults : question_files::kExitClean;
}

}  // namespace quiz::import
