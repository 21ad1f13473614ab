#pragma once
// A Reporter that keeps what it is told, for tests that look at findings rather than text.

#include <string>
#include <utility>
#include <vector>

#include "quiz_check/check_run.h"
#include "tests/system_file_services.h"

namespace quiz::check {

class RecordingReporter final : public Reporter {
 public:
  void file_checked(const std::string& path, const FileCheck& check) override {
    files.emplace_back(path, check);
  }
  void path_problem(const std::string& path, PathProblem problem) override {
    problems.emplace_back(path, problem);
  }

  void file_fixed(const std::string& path, const FixOutcome& outcome) override {
    fixes.emplace_back(path, outcome);
  }
  void interrupted_write(const std::string& path,
                         const question_files::InterruptedWrite& done) override {
    interrupted.emplace_back(path, done);
  }

  std::vector<std::pair<std::string, FileCheck>> files;
  std::vector<std::pair<std::string, FixOutcome>> fixes;
  std::vector<std::pair<std::string, PathProblem>> problems;
  std::vector<std::pair<std::string, question_files::InterruptedWrite>> interrupted;
};

// The program's own file services and writer: every test reads and writes the way quiz-check
// does.
inline const testing::SystemFileServices kFiles;
#ifdef _WIN32
inline question_files::Win32FileWriter kWriter;
#else
inline question_files::PosixFileWriter kWriter;
#endif

inline std::string fixture(const std::string& name) {
  return std::string(QUIZ_CHECK_FIXTURES) + "/" + name;
}

}  // namespace quiz::check
