// quiz-check --fix on an exFAT disk through FUSE, as a USB stick is mounted on many Linux
// desktops: a file system that can neither exchange two names nor link a file, so that the writer
// takes its way by renames. The disk is an image file in the test's temporary folder, mounted
// by exfat-fuse and unmounted at the end. exfat-fuse mounts an image file only as another user than
// root and through a fusermount that takes its options, so the test, as root, makes a mount
// namespace of its own, where fusermount3 and /etc/fuse.conf are replaced for it alone, and runs
// exfat-fuse as nobody; nothing outside the test's process and its temporary folder changes.
// Without root, /dev/fuse or the tools, the tests are skipped and say why.

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "question_files/batch_write.h"
#include "quiz_check/check_run.h"
#include "quiz_check/console.h"
#include "recording_reporter.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The disk's cluster, as mkfs.exfat makes it on a small disk.
constexpr std::size_t kCluster = 4096;

// A question with LF line ends, padded so that each file takes a cluster of its own.
const std::string kLf = "1+1=?\n1\n2\n3\n4\n2\n" + std::string(1500, 'x') + "\n";
const std::string kCrLf = "1+1=?\r\n1\r\n2\r\n3\r\n4\r\n2\r\n" + std::string(1500, 'x') + "\r\n";

constexpr uid_t kNobody = 65534;

// Runs a program with its output thrown away, as `user`; its exit status, or -1.
int run(const std::vector<std::string>& arguments, uid_t user = 0) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    if (user != 0 && (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
                      setresuid(user, user, user) != 0)) {
      _exit(126);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool on_path(const std::string& program) { return run({"sh", "-c", "command -v " + program}) == 0; }

void write_file(const fs::path& path, const std::string& text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

// An exFAT disk image of `megabytes`, mounted through FUSE while the object lives.
class ExfatDisk final {
 public:
  explicit ExfatDisk(int megabytes) {
    skip_reason_ = why_not_possible();
    if (skip_reason_.empty()) mount_disk(megabytes);
  }
  ~ExfatDisk() {
    if (mounted()) umount2(mount_point().c_str(), 0);
    for (const std::string& target : bound_) umount2(target.c_str(), 0);
  }
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  fs::path folder() const { return mount_point() / "questions"; }

 private:
  static std::string why_not_possible() {
    if (geteuid() != 0) return "only root can make the mount namespace the disk is mounted in";
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse cannot be opened";
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "fusermount3"}) {
      if (!on_path(tool))
        return std::string(tool) + " is not installed (scripts/install-deps test)";
    }
    return {};
  }

  void mount_disk(int megabytes) {
    const fs::path base = temp_.path();
    fs::permissions(base, fs::perms::all);
    const fs::path image = base / "disk.img";
    write_file(image, "",
               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::resize_file(image, static_cast<std::uintmax_t>(megabytes) << 20);
    fs::create_directory(mount_point());
    fs::permissions(mount_point(), fs::perms::all);
    // exfat-fuse passes libfuse 2's options, which fusermount3 refuses for an image file.
    const fs::path real = base / "fusermount3";
    write_file(real, "", fs::perms::owner_read);
    write_file(base / "wrapper",
               "#!/bin/sh\n"
               "for a in \"$@\"; do\n"
               "  a=$(printf '%s' \"$a\" | "
               "sed -E 's/(^|,)(user=[^,]*|blksize=[^,]*|blkdev)//g; s/^,//')\n"
               "  set -- \"$@\" \"$a\"; shift\n"
               "done\n"
               "exec " +
                   real.string() + " \"$@\"\n",
               fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                   fs::perms::others_read | fs::perms::others_exec);
    write_file(base / "fuse.conf", "user_allow_other\n",
               fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string fusermount = fs::canonical("/usr/bin/fusermount3").string();
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !bind(fusermount, real) || !bind((base / "fuse.conf").string(), "/etc/fuse.conf") ||
        !bind((base / "wrapper").string(), fusermount)) {
      skip_reason_ = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
    } else if (run({"mkfs.exfat", image.string()}) != 0) {
      skip_reason_ = "mkfs.exfat failed";
    } else if (run({"mount.exfat-fuse", image.string(), mount_point().string()}, kNobody) != 0 ||
               !mounted()) {
      skip_reason_ = "exfat-fuse could not mount the disk";
    } else {
      fs::create_directory(folder());
    }
  }

  bool bind(const fs::path& from, const fs::path& to) {
    if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    bound_.insert(bound_.begin(), to.string());
    return true;
  }

  fs::path mount_point() const { return temp_.path() / "mounted"; }
  bool mounted() const {
    struct stat disk {};
    struct stat around {};
    return stat(mount_point().c_str(), &disk) == 0 && stat(temp_.path().c_str(), &around) == 0 &&
           disk.st_dev != around.st_dev;
  }

  TempFolder temp_;
  std::string skip_reason_;
  std::vector<std::string> bound_;  // the last bound first
};

std::string question_name(int i) { return "q" + std::to_string(i) + ".txt"; }

// New files each time, as an author's editor saves them.
void write_questions(const fs::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    fs::remove(folder / question_name(i));
    std::ofstream(folder / question_name(i), std::ios::binary) << kLf;
  }
}

// A file of `clusters` clusters, or as many as fit; how many were written.
int write_filler(const fs::path& path, int clusters) {
  std::ofstream out(path, std::ios::binary);
  int written = 0;
  while (written < clusters && out << std::string(kCluster, 'f') << std::flush) ++written;
  return written;
}

// Fills the disk but for `clusters_left` clusters.
void fill_disk(const fs::path& folder, int clusters_left) {
  const fs::path filler = folder / "filler.bin";
  const int room = write_filler(filler, 1 << 20);
  fs::remove(filler);
  write_filler(filler, room - clusters_left);
}

// What quiz-check --fix did in `folder`, and what it said.
struct FixRun {
  Summary summary;
  std::string said;
};

FixRun fix_folder(const fs::path& folder, Backup backup) {
  std::ostringstream out;
  ConsoleReporter reporter(out, question_files::Language::english, Colour::off);
  const Summary summary =
      check_paths(kFiles, kWriter, {folder.string()}, "", reporter, FixMode::fix, backup);
  return {summary, out.str()};
}

// Every question is under its name, whole: as it was, or fixed.
void expect_every_question_whole(const fs::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string bytes = testing::file_bytes((folder / question_name(i)).string());
    EXPECT_TRUE(bytes == kLf || bytes == kCrLf)
        << question_name(i) << " holds " << bytes.size() << " bytes";
  }
}

// On a disk too full to fix every file, each file the fix could not change is still under its
// name, and once there is room the next run fixes the rest.
TEST(ExfatDisk, AFullDiskNeverTakesAQuestionFromItsName) {
  ExfatDisk disk(8);
  if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
  constexpr int kQuestions = 40;
  write_questions(disk.folder(), kQuestions);
  fill_disk(disk.folder(), 30);
  const FixRun full = fix_folder(disk.folder(), Backup::keep);
  EXPECT_GT(full.summary.files_not_fixed, 0) << "the disk had room for every fix";
  EXPECT_EQ(full.summary.files_checked, kQuestions) << full.said;
  expect_every_question_whole(disk.folder(), kQuestions);
  fs::remove(disk.folder() / "filler.bin");
  const FixRun next = fix_folder(disk.folder(), Backup::none);
  EXPECT_EQ(next.summary.files_not_fixed, 0) << next.said;
  for (int i = 0; i < kQuestions; ++i) {
    EXPECT_EQ(testing::file_bytes((disk.folder() / question_name(i)).string()), kCrLf);
  }
}

// A fix killed at a random moment, again and again, leaves at most what the next run puts right:
// then every question is under its name and fixed, and nothing of the fix's is left but its
// temporary files. QUIZ_KILLS sets how many kills: the manual check runs 300.
TEST(ExfatDisk, AKilledFixIsPutRightByTheNextRun) {
  ExfatDisk disk(8);
  if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
  constexpr int kQuestions = 10;
  const char* kills_asked = std::getenv("QUIZ_KILLS");
  const int kills = kills_asked != nullptr ? std::atoi(kills_asked) : 8;
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> microseconds(0, 40'000);
  int put_right = 0;
  for (int kill_number = 0; kill_number < kills; ++kill_number) {
    SCOPED_TRACE("kill " + std::to_string(kill_number));
    write_questions(disk.folder(), kQuestions);
    const pid_t fixing = fork();
    ASSERT_GE(fixing, 0);
    if (fixing == 0) {
      fix_folder(disk.folder(), Backup::none);
      _exit(0);
    }
    usleep(static_cast<useconds_t>(microseconds(random)));
    kill(fixing, SIGKILL);
    waitpid(fixing, nullptr, 0);
    RecordingReporter reporter;
    check_paths(kFiles, kWriter, {disk.folder().string()}, "", reporter, FixMode::fix,
                Backup::none);
    put_right += static_cast<int>(reporter.interrupted.size());
    for (const auto& [path, done] : reporter.interrupted) {
      EXPECT_NE(done.outcome, question_files::Interrupted::not_put_right) << path;
    }
    for (int i = 0; i < kQuestions; ++i) {
      EXPECT_EQ(testing::file_bytes((disk.folder() / question_name(i)).string()), kCrLf)
          << question_name(i);
    }
    for (const auto& entry : fs::directory_iterator(disk.folder())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.ends_with(".txt") || question_files::is_temporary_name(name)) << name;
    }
  }
  RecordProperty("kills", kills);
  RecordProperty("put_right", put_right);
}

// An import killed at a random moment while its questions take their names leaves each question
// whole under its name, or not there: never an empty or partial file that a later import would
// pass over. The questions are large, so that a copy into a name would take long enough to be
// cut short.
TEST(ExfatDisk, AKilledImportLeavesOnlyWholeQuestions) {
  ExfatDisk disk(16);
  if (!disk.skip_reason().empty()) GTEST_SKIP() << disk.skip_reason();
  constexpr int kQuestions = 8;
  const std::string question = kCrLf + std::string(256 << 10, 'x');
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> microseconds(0, 20'000);
  for (int kill_number = 0; kill_number < 10; ++kill_number) {
    SCOPED_TRACE("kill " + std::to_string(kill_number));
    for (const auto& entry : fs::directory_iterator(disk.folder())) fs::remove(entry.path());
    int placing[2];
    ASSERT_EQ(pipe(placing), 0);
    const pid_t importing = fork();
    ASSERT_GE(importing, 0);
    if (importing == 0) {
      question_files::BatchWrite batch(kWriter, disk.folder().string(),
                                       question_files::Overwrite::no);
      for (int i = 0; i < kQuestions; ++i) batch.stage(question);
      batch.flush();
      write(placing[1], "p", 1);  // the questions now take their names
      for (int i = 0; i < kQuestions; ++i)
        batch.place(static_cast<std::size_t>(i), question_name(i));
      batch.finish();
      _exit(0);
    }
    close(placing[1]);
    char placed{};
    read(placing[0], &placed, 1);
    close(placing[0]);
    usleep(static_cast<useconds_t>(microseconds(random)));
    kill(importing, SIGKILL);
    waitpid(importing, nullptr, 0);
    for (const auto& entry : fs::directory_iterator(disk.folder())) {
      const std::string name = entry.path().filename().string();
      if (question_files::is_temporary_name(name)) continue;
      EXPECT_EQ(fs::file_size(entry.path()), question.size()) << name;
    }
  }
}

}  // namespace
}  // namespace quiz::check
