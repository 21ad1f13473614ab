#include "quiz_window/start_up.h"

#include <gtest/gtest.h>

#include "tests/fakes.h"
#include "tests/fatal_exit_code.h"
#include "tests/system_file_services.h"

namespace quiz {
namespace {

using testing::FakeClock;

class RecordingHost final : public WindowHost {
 public:
  explicit RecordingHost(std::vector<std::string>& log, RandomSource& random, bool can_create)
      : log_(log), random_(random), can_create_(can_create) {}
  bool create_window() override {
    log_.push_back("create");
    return can_create_;
  }
  void show_window() override {
    log_.push_back("show, offset " + std::to_string(random_.clock_offset()));
  }
  void run_event_loop() override { log_.push_back("loop"); }

 private:
  std::vector<std::string>& log_;
  RandomSource& random_;
  bool can_create_;
};

// Start-up only finds and enters the run directory; everything else is the real file services.
class RecordingFiles final : public FileServices {
 public:
  explicit RecordingFiles(std::vector<std::string>& log) : log_(log) {}
  Path run_directory() const override { return Path{"/opt/quiz"}; }
  void change_directory(const Path& folder) const override {
    log_.push_back("cd " + folder.native());
  }
  FolderListing list_question_files(const Path& folder) const override {
    return system_.list_question_files(folder);
  }
  ReadResult read_file(const Path& path, ReadSink& sink) const override {
    return system_.read_file(path, sink);
  }

 private:
  std::vector<std::string>& log_;
  testing::SystemFileServices system_;
};

TEST(StartUp, RunsInOrderAndSeedsBeforeShowing) {
  std::vector<std::string> log;
  FakeClock clock;
  clock.ticks = 20;
  RandomSource random(clock);
  RecordingHost host(log, random, true);
  RecordingFiles files(log);
  EXPECT_EQ(run_quiz(host, random, files), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"cd /opt/quiz", "create", "show, offset 120", "loop"}));
}

TEST(StartUpDeathTest, AWindowThatCannotBeCreatedIsFatal) {
  std::vector<std::string> log;
  FakeClock clock;
  RandomSource random(clock);
  RecordingHost host(log, random, false);
  RecordingFiles files(log);
  EXPECT_EXIT(run_quiz(host, random, files), ::testing::ExitedWithCode(testing::kSeenFatalExitCode),
              "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n\r\n5, 0");
}

}  // namespace
}  // namespace quiz
