// quiz-check --fix over folders: what is fixed, what is kept, what is refused, and that nothing
// is lost when the folder cannot be written or a step of writing fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>

#include "quiz_check/check_run.h"
#include "quiz_check/console.h"
#include "recording_reporter.h"
#include "support/encoding.h"
#include "tests/as_nobody.h"
#include "tests/question_files/failing_file_writer.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

namespace fs = std::filesystem;
using question_files::FailingFileWriter;
using question_files::WriteFailure;
using question_files::WriteStep;
using testing::TempFolder;

constexpr std::string_view kClean = "首都?\r\n北京\r\n上海\r\n广州\r\n深圳\r\n北京\r\n";

// One file of each kind that --fix repairs, one that needs nothing, one it must refuse.
std::map<std::string, std::string> broken_files() {
  return {
      {"gbk.txt", *utf8_to_gb18030(kClean)},
      {"lf.txt", "1+1=?\n1\n2\n3\n4\n2\n"},
      {"bom.txt", "\xEF\xBB\xBF" + std::string(kClean)},
      {"clean.txt", std::string(kClean)},
      {"damaged.txt", "中文题目\xE9\xBB\r\n选项\r\n"},
  };
}

std::map<std::string, std::string> folder_content(const fs::path& folder) {
  std::map<std::string, std::string> content;
  for (const auto& entry : fs::directory_iterator(folder)) {
    content[entry.path().filename()] = testing::file_bytes(entry.path());
  }
  return content;
}

struct FixRun {
  TempFolder folder;
  RecordingReporter reporter;
  Summary summary;

  FixRun() {
    for (const auto& [name, bytes] : broken_files()) folder.write(name, bytes);
  }
  void run(FixMode mode, Backup backup = Backup::keep) {
    summary = check_paths(kFiles, kWriter, {folder.path()}, "", reporter, mode, backup);
  }
  std::string path(const std::string& name) const { return folder.path() / name; }
};

TEST(Fix, RepairsAFolderInPlaceWithBackupsAndThenChecksClean) {
  FixRun fix;
  fix.run(FixMode::fix);
  auto expected = broken_files();
  for (const char* name : {"gbk.txt", "lf.txt", "bom.txt"}) {
    expected[std::string(name) + ".bak"] = expected[name];
  }
  expected["gbk.txt"] = kClean;
  expected["bom.txt"] = kClean;
  expected["lf.txt"] = "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n";
  EXPECT_EQ(folder_content(fix.folder.path()), expected);
  EXPECT_EQ(fix.summary.files_fixed, 3);
  EXPECT_EQ(fix.summary.files_not_fixed, 1);
  EXPECT_EQ(fix.summary.files_with_errors, 1);
  EXPECT_EQ(fix.summary.files_fine, 4);
  ASSERT_EQ(fix.reporter.fixes.size(), 4u);  // the clean file is not mentioned
  EXPECT_EQ(fix.reporter.fixes[1].first, fix.path("damaged.txt"));
  EXPECT_EQ(fix.reporter.fixes[1].second.repair.decoded.refusal, DecodeRefusal::ambiguous);

  // Checked again without --fix, only the refused file is left; the backups are not listed.
  RecordingReporter again;
  const Summary summary = check_paths(kFiles, kWriter, {fix.folder.path()}, "", again);
  EXPECT_EQ(summary.files_checked, 5);
  EXPECT_EQ(summary.files_fine, 4);
}

TEST(Fix, DryRunWritesNothingAndChecksWhatTheFilesWouldHold) {
  FixRun fix;
  fix.run(FixMode::dry_run);
  EXPECT_EQ(folder_content(fix.folder.path()), broken_files());
  EXPECT_EQ(fix.summary.files_fixed, 3);
  EXPECT_EQ(fix.summary.files_fine, 4);
}

TEST(Fix, WithoutBackupKeepsNoBakFile) {
  FixRun fix;
  fix.run(FixMode::fix, Backup::none);
  EXPECT_EQ(folder_content(fix.folder.path()).size(), broken_files().size());
}

TEST(Fix, LeavesWhatAPersonMustDecideAndSaysSo) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "q\na\nb\nc\nd\ne\n");
  RecordingReporter reporter;
  const Summary summary =
      check_paths(kFiles, kWriter, {path}, "", reporter, FixMode::fix, Backup::none);
  EXPECT_EQ(testing::file_bytes(path), "q\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
  ASSERT_EQ(reporter.files.size(), 1u);
  ASSERT_EQ(reporter.files[0].second.findings.size(), 1u);
  EXPECT_EQ(reporter.files[0].second.findings[0].kind, FindingKind::answer_matches_none);
  EXPECT_EQ(summary.files_fixed, 1);
  EXPECT_EQ(exit_status(summary), 1);
}

// Nothing is lost: in a folder that cannot be written every fix fails, counts as an error, and
// every file keeps its bytes.
TEST(Fix, InAFolderThatCannotBeWrittenEveryFileStaysAsItWas) {
  FixRun fix;
  ASSERT_EQ(chmod(fix.folder.path().c_str(), 0555), 0);
  for (const auto& entry : fs::directory_iterator(fix.folder.path())) {
    ASSERT_EQ(chmod(entry.path().c_str(), 0666), 0);  // the files themselves may be written
  }
  const auto outcome = testing::check_as_nobody([&] {
    fix.run(FixMode::fix);
    return fix.summary.files_not_fixed == 4 && fix.summary.files_fixed == 0 &&
           exit_status(fix.summary) == 1 &&
           fix.reporter.fixes[0].second.write.failure == WriteFailure::backup;
  });
  chmod(fix.folder.path().c_str(), 0700);
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
  EXPECT_EQ(folder_content(fix.folder.path()), broken_files());
}

// Whichever step of writing fails, the file keeps its bytes (or, when only its folder could not be
// flushed after the rename, has the fixed ones whole), no temporary file is left, and the failure
// is printed and makes the run fail.
TEST(Fix, AWriteThatFailsAtAnyStepIsReportedAndLosesNothing) {
  const std::string lf = "1+1=?\n1\n2\n3\n4\n2\n";
  const std::string fixed = "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n";
  struct Row {
    const char* name;
    WriteStep step;
    int error;
    Backup backup;
    std::string bytes_after;
    std::string message;
  };
  const Row rows[] = {
      {"write fails", WriteStep::write, EIO, Backup::none, lf,
       "cannot fix: cannot write the new content of {q}: Input/output error; the file is as it "
       "was"},
      {"disk full", WriteStep::write, ENOSPC, Backup::none, lf,
       "cannot fix: cannot write the new content of {q}: No space left on device; the file is as "
       "it was"},
      {"disk full while writing the backup", WriteStep::write, ENOSPC, Backup::keep, lf,
       "cannot fix: cannot write the backup of {q}: No space left on device; the file is as it "
       "was"},
      {"sync fails", WriteStep::sync_file, EIO, Backup::none, lf,
       "cannot fix: cannot flush to the disk the new content of {q}: Input/output error; the file "
       "is as it "
       "was"},
      {"rename fails", WriteStep::rename, EXDEV, Backup::none, lf,
       "cannot fix: cannot put the new file in place of {q}: Invalid cross-device link; the file "
       "is as it was"},
      {"folder sync fails", WriteStep::sync_folder, EIO, Backup::none, fixed,
       "cannot fix: cannot flush the folder to the disk after writing {q}: Input/output error; "
       "the fixed file is in place, but may not outlast a crash"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = folder.write("q.txt", lf);
    FailingFileWriter writer;
    writer.fail(row.step, row.error);
    std::ostringstream out;
    ConsoleReporter reporter(out, question_files::Language::english, Colour::off);
    const Summary summary =
        check_paths(kFiles, writer, {path}, "", reporter, FixMode::fix, row.backup);
    EXPECT_EQ(testing::file_bytes(path), row.bytes_after);
    EXPECT_EQ(folder_content(folder.path()).size(), 1u) << "no temporary or backup file is left";
    std::string message = row.message;
    message.replace(message.find("{q}"), 3, path);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), path + ": error: " + message);
    EXPECT_EQ(summary.files_not_fixed, 1);
    EXPECT_EQ(exit_status(summary), 1);
  }
}

TEST(Fix, OptionsOnTheCommandLine) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    FixMode fix;
    Backup backup;
  };
  const Row rows[] = {
      {"check only", {"a"}, Action::run, FixMode::check_only, Backup::keep},
      {"fix", {"--fix", "a"}, Action::run, FixMode::fix, Backup::keep},
      {"dry run", {"a", "--dry-run", "--fix"}, Action::run, FixMode::dry_run, Backup::keep},
      {"no backup", {"--fix", "--no-backup"}, Action::run, FixMode::fix, Backup::none},
      {"dry run alone", {"--dry-run"}, Action::usage_error, FixMode::check_only, Backup::keep},
      {"no backup alone", {"--no-backup"}, Action::usage_error, FixMode::check_only, Backup::keep},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Arguments parsed = parse_arguments(row.arguments);
    EXPECT_EQ(parsed.action, row.action);
    EXPECT_EQ(parsed.fix, row.fix);
    EXPECT_EQ(parsed.backup, row.backup);
  }
}

}  // namespace
}  // namespace quiz::check
