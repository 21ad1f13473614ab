// The question folder holds whatever a user or another program puts there. Each case builds such
// a folder in a temporary run directory, clicks the start button through load_question and states
// what must happen: nothing blocks, nothing that is not a regular file is read, a file that cannot
// be used is named in a warning, and big files load in memory proportional to their size. What a
// click did is the outcome load_question returns; the window and the box must agree with it.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "question_bank/file_services.h"
#include "quiz_window/load_question.h"
#include "support/encoding.h"
#include "tests/as_nobody.h"
#include "tests/fakes.h"
#include "tests/process_memory.h"
#include "tests/temp_run_directory.h"

namespace quiz {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeControls;
using testing::FakeMessageBoxes;
using testing::memory_use;
using testing::MemoryUse;
using testing::reset_peak_memory;
using testing::TempRunDirectory;

std::string utf8(const Text& text) { return gb18030_to_utf8(text).value_or("<not GB18030>"); }

const char kQuestion[] = "问\r\n甲\r\n乙\r\n丙\r\n丁\r\n乙\r\n";
const char kNoFilesMessage[] = "没有找到题目文件。请把题目文件（*.txt，UTF-8 编码）放进文件夹：";
const char kEmptyFileMessage[] = "题目文件是空的：";

// Runs `action` and ends the test program with a failure when it has not returned within
// `limit`: an action that hangs must fail the run, not stall it. The limit is generous; it only
// tells a hang, or work that grows far faster than the input, from a slow machine.
void expect_returns_within(std::chrono::seconds limit, const std::function<void()>& action) {
  std::future<void> done = std::async(std::launch::async, action);
  if (done.wait_for(limit) == std::future_status::timeout) {
    std::fprintf(stderr, "FAILED: the action did not return within %lld s\n",
                 static_cast<long long>(limit.count()));
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
  done.get();
}

class QuizOnFolder {
 public:
  // The limit only tells a hang from a slow machine; big files under a sanitizer take longer.
  LoadOutcome click_start(std::chrono::seconds limit = std::chrono::seconds(60)) {
    LoadOutcome outcome;
    expect_returns_within(
        limit, [this, &outcome] { outcome = load_question(controls, boxes, random, files); });
    return outcome;
  }

  std::string shown_question() const { return utf8(controls.caption(Control::按钮5)); }

  // The one warning box shown by the last click, in UTF-8; empty when there is not exactly one.
  std::string warning() const {
    if (boxes.shown.size() != 1 || boxes.shown[0].icon != BoxIcon::warning) return {};
    return utf8(boxes.shown[0].text);
  }

  FakeControls controls;
  FakeMessageBoxes boxes;
  FakeClock clock;
  RandomSource random{clock};
  TempRunDirectory files;
};

// Whether the test makes the question folder before the case builds its entries, or the case
// builds (or leaves out) the folder itself.
enum class Folder { made_by_test, built_by_case };

struct HostileCase {
  const char* name;
  // Builds the question folder of `quiz` (and may set its before_read hook).
  std::function<void(QuizOnFolder& quiz, const std::string& folder)> build;
  LoadResult result;
  Folder folder{Folder::made_by_test};
  // For file_unusable: what is wrong, what the read said and the first line of the warning; for
  // folder_unreadable, the first line of the warning alone.
  FileProblem problem{FileProblem::none};
  ReadResult read{ReadResult::complete};
  const char* warning{""};
  // The file drawn, in the file system's bytes, and as the warning names it.
  std::string drawn_file{"a.txt"};
  std::string shown_file_name{"a.txt"};
};

void make_link(const std::string& target, const std::string& link_path) {
  ASSERT_EQ(symlink(target.c_str(), link_path.c_str()), 0) << link_path;
}

void make_fifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

const std::string kBadName = "\xce\xca\xcc\xe2.txt";  // "问题" in GBK: not UTF-8

const HostileCase kHostileCases[] = {
    {"FIFO named a.txt",
     [](QuizOnFolder&, const std::string& folder) { make_fifo(folder + "/a.txt"); },
     LoadResult::no_question_file},
    {"link to /dev/zero named a.txt",
     [](QuizOnFolder&, const std::string& folder) { make_link("/dev/zero", folder + "/a.txt"); },
     LoadResult::no_question_file},
    {"link to /dev/urandom named a.txt",
     [](QuizOnFolder&, const std::string& folder) { make_link("/dev/urandom", folder + "/a.txt"); },
     LoadResult::no_question_file},
    {"dangling link named a.txt",
     [](QuizOnFolder&, const std::string& folder) { make_link("gone.txt", folder + "/a.txt"); },
     LoadResult::no_question_file},
    {"link loop named a.txt and b.txt",
     [](QuizOnFolder&, const std::string& folder) {
       make_link("b.txt", folder + "/a.txt");
       make_link("a.txt", folder + "/b.txt");
     },
     LoadResult::no_question_file},
    {"folder named b.txt holding a question",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question("b.txt/a.txt", kQuestion);
     },
     LoadResult::no_question_file},
    {"question folder is a regular file",
     [](QuizOnFolder& quiz, const std::string& folder) {
       quiz.files.folder.write("文本", kQuestion);
       EXPECT_TRUE(fs::is_regular_file(folder));
     },
     LoadResult::no_folder, Folder::built_by_case},
    {"question folder is a dangling link",
     [](QuizOnFolder&, const std::string& folder) { make_link("nowhere", folder); },
     LoadResult::no_folder, Folder::built_by_case},
    {"question folder is a link to itself",
     [](QuizOnFolder&, const std::string& folder) { make_link("文本", folder); },
     LoadResult::folder_unreadable, Folder::built_by_case, FileProblem::none, ReadResult::complete,
     "无法读取题目文件夹（无法打开）："},
    {"question folder is a link to /dev/zero",
     [](QuizOnFolder&, const std::string& folder) { make_link("/dev/zero", folder); },
     LoadResult::no_folder, Folder::built_by_case},
    {"question folder is a FIFO",
     [](QuizOnFolder&, const std::string& folder) { make_fifo(folder); }, LoadResult::no_folder,
     Folder::built_by_case},
    {"question folder is a link to a folder of questions",
     [](QuizOnFolder& quiz, const std::string& folder) {
       quiz.files.folder.write("elsewhere/a.txt", kQuestion);
       make_link("elsewhere", folder);
     },
     LoadResult::loaded, Folder::built_by_case},
    {"link named a.txt to a question file elsewhere",
     [](QuizOnFolder& quiz, const std::string& folder) {
       make_link(quiz.files.folder.write("elsewhere.txt", kQuestion), folder + "/a.txt");
     },
     LoadResult::loaded},
    {"file removed between the listing and the read",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question("a.txt", kQuestion);
       quiz.files.before_read = [](const std::string& path) { fs::remove(path); };
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::cannot_read, ReadResult::missing,
     "无法读取题目文件（文件已经不在了）："},
    {"file replaced by a FIFO between the listing and the read",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question("a.txt", kQuestion);
       quiz.files.before_read = [](const std::string& path) {
         fs::remove(path);
         make_fifo(path);
       };
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::cannot_read,
     ReadResult::not_regular, "无法读取题目文件（这不是普通文件）："},
    {"file replaced by a link to /dev/zero between the listing and the read",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question("a.txt", kQuestion);
       quiz.files.before_read = [](const std::string& path) {
         fs::remove(path);
         make_link("/dev/zero", path);
       };
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::cannot_read,
     ReadResult::not_regular, "无法读取题目文件（这不是普通文件）："},
    {"file replaced by a folder between the listing and the read",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question("a.txt", kQuestion);
       quiz.files.before_read = [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       };
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::cannot_read, ReadResult::folder,
     "无法读取题目文件（这是一个文件夹）："},
    {"name not valid UTF-8",
     [](QuizOnFolder& quiz, const std::string&) { quiz.files.add_question(kBadName, kQuestion); },
     LoadResult::loaded, Folder::made_by_test, FileProblem::none, ReadResult::complete, "",
     kBadName},
    {"name not valid UTF-8, content not UTF-8 either",
     [](QuizOnFolder& quiz, const std::string&) {
       quiz.files.add_question(kBadName, "\xce\xca\r\n");
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::not_utf8, ReadResult::complete,
     "题目文件不是 UTF-8 编码：", kBadName, "????.txt"},
    {"file larger than any question file, mostly a hole",
     [](QuizOnFolder& quiz, const std::string&) {
       std::string path = quiz.files.add_question("a.txt", kQuestion);
       fs::resize_file(path, kLargestQuestionFile + 1);
     },
     LoadResult::file_unusable, Folder::made_by_test, FileProblem::cannot_read,
     ReadResult::too_large, "无法读取题目文件（文件大于 256 MB）："},
};
// The row's name as a test name: letters and digits, the rest as single underscores.
std::string test_name(const ::testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (char c : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileEntry : public ::testing::TestWithParam<HostileCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, HostileEntry, ::testing::ValuesIn(kHostileCases), test_name);

TEST_P(HostileEntry, EveryClickReturnsAndDoesWhatTheFolderAllows) {
  const HostileCase& c = GetParam();
  {
    SCOPED_TRACE(c.name);
    QuizOnFolder quiz;
    const std::string folder = quiz.files.question_folder();
    if (c.folder == Folder::made_by_test) fs::create_directories(folder);
    c.build(quiz, folder);
    quiz.controls.captions[Control::按钮5] = "old question";
    quiz.controls.log.clear();
    const MemoryUse before = memory_use();
    const bool peak_measured = reset_peak_memory();
    const LoadOutcome outcome = quiz.click_start();
    const MemoryUse after = memory_use();

    EXPECT_EQ(outcome.result, c.result);
    switch (c.result) {
      case LoadResult::loaded:
        EXPECT_EQ(outcome.drawn_file.native(), c.drawn_file);
        EXPECT_EQ(quiz.shown_question(), "题目：问");
        EXPECT_EQ(utf8(quiz.controls.caption(Control::标签1)), "乙");
        EXPECT_TRUE(quiz.boxes.shown.empty());
        for (Control option : kOptionButtons) EXPECT_TRUE(quiz.controls.enabled(option));
        break;
      case LoadResult::no_folder:
      case LoadResult::no_question_file:
        EXPECT_EQ(outcome.drawn_file.native(), "");
        EXPECT_EQ(quiz.warning(), std::string(kNoFilesMessage) + "\r\n" + folder);
        EXPECT_TRUE(quiz.controls.log.empty()) << "the window must be left as it was";
        break;
      case LoadResult::folder_unreadable:
        EXPECT_EQ(outcome.drawn_file.native(), "");
        EXPECT_EQ(quiz.warning(), std::string(c.warning) + "\r\n" + folder);
        EXPECT_TRUE(quiz.controls.log.empty()) << "the window must be left as it was";
        break;
      case LoadResult::file_unusable:
        EXPECT_EQ(outcome.drawn_file.native(), c.drawn_file);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(outcome.read, c.read);
        EXPECT_EQ(quiz.warning(),
                  std::string(c.warning) + "\r\n" + folder + "/" + c.shown_file_name);
        EXPECT_EQ(quiz.shown_question(), "题目：");
        for (Control option : kOptionButtons) EXPECT_FALSE(quiz.controls.enabled(option));
        break;
    }
    // Nothing here is big enough to need more than a few megabytes; a device or a hole read
    // as content would need far more.
    if (peak_measured && !testing::kAddressSanitizer) {
      EXPECT_LT(after.peak_kb - before.resident_kb, 64 * 1024);
    }
  }
}

Text gb(std::string_view utf8_text) { return *utf8_to_gb18030(utf8_text); }

// Writes `head`, then `chunk` `count` times, then `tail` to `path`, without holding the file in
// memory; returns the file's size.
std::int64_t write_big_file(const std::string& path, std::string_view head, std::string_view chunk,
                            std::int64_t count, std::string_view tail) {
  std::ofstream file(path, std::ios::binary);
  file << head;
  std::string block;
  constexpr std::int64_t kChunksPerBlock = 4096;
  for (std::int64_t i = 0; i < kChunksPerBlock; ++i) block += chunk;
  std::int64_t left = count;
  for (; left >= kChunksPerBlock; left -= kChunksPerBlock) file << block;
  for (; left > 0; --left) file << chunk;
  file << tail;
  file.flush();
  return static_cast<std::int64_t>(file.tellp());
}

struct BigFileCase {
  const char* name;
  std::string_view head;
  std::string_view chunk;
  std::int64_t count;
  std::string_view tail;
  Text question;  // GB18030, without the "题目：" in front
};

// Loads complete, in memory within about three times the file's size: the file is read once and
// converted once, its bytes are released before its text is handed to the load buffer, and
// nothing is scanned once per line or copied over and over. For a file of one long ASCII line,
// three times is what the window itself must hold for a moment: the load buffer, the question's
// caption, and the caption being handed over.
TEST(HostileFolder, BigFilesLoadInMemoryProportionalToTheirSize) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  const std::string_view filler = "第七行以后的填充，不算题目。\r\n";  // 44 bytes
  const std::string_view long_line_character = "x";
  const std::int64_t long_line_length = 50 * kMegabyte;
  Text long_line;
  const Text long_line_unit = gb(long_line_character);
  for (std::int64_t i = 0; i < long_line_length; ++i) long_line += long_line_unit;
  const BigFileCase cases[] = {
      {"200 MB file", kQuestion, filler, 200 * kMegabyte / 44, "", gb("问")},
      {"one ASCII line of 50 MB", "", long_line_character, long_line_length,
       "\r\n甲\r\n乙\r\n丙\r\n丁\r\n乙\r\n", long_line},
  };
  for (const BigFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuizOnFolder quiz;
    const std::int64_t size =
        write_big_file(quiz.files.add_question("big.txt", ""), c.head, c.chunk, c.count, c.tail);
    const MemoryUse before = memory_use();
    const bool peak_measured = reset_peak_memory();
    const LoadOutcome outcome = quiz.click_start(std::chrono::seconds(300));
    const MemoryUse after = memory_use();

    EXPECT_EQ(outcome.result, LoadResult::loaded);
    EXPECT_EQ(outcome.drawn_file.native(), "big.txt");
    EXPECT_TRUE(quiz.boxes.shown.empty());
    EXPECT_TRUE(quiz.controls.caption(Control::按钮5) == gb("题目：") + c.question)
        << "the question is " << quiz.controls.caption(Control::按钮5).size() << " bytes";
    EXPECT_EQ(utf8(quiz.controls.caption(Control::按钮1)), "甲");
    EXPECT_EQ(utf8(quiz.controls.caption(Control::按钮4)), "丁");
    EXPECT_EQ(utf8(quiz.controls.caption(Control::标签1)), "乙");
    const std::int64_t expected_buffer =
        static_cast<std::int64_t>(gb(c.head).size() + gb(c.tail).size() + 2) +
        c.count * static_cast<std::int64_t>(gb(c.chunk).size());
    EXPECT_EQ(static_cast<std::int64_t>(quiz.controls.content(Control::编辑框1).size()),
              expected_buffer);

    const std::int64_t growth_kb = after.peak_kb - before.resident_kb;
    std::printf(
        "%s: file %lld MB, resident before %lld MB, peak during the load %lld MB "
        "(%.2f times the file)\n",
        c.name, static_cast<long long>(size / kMegabyte),
        static_cast<long long>(before.resident_kb / 1024),
        static_cast<long long>(after.peak_kb / 1024),
        static_cast<double>(growth_kb) * 1024 / static_cast<double>(size));
    if (!peak_measured) {
      std::printf("The kernel does not let the peak be reset; memory is not checked.\n");
    } else if (testing::kAddressSanitizer) {
      std::printf("AddressSanitizer keeps freed memory in quarantine; memory is not checked.\n");
    } else {
      constexpr std::int64_t kSlack = 16 * kMegabyte;  // the test's own small allocations
      EXPECT_LE(growth_kb * 1024, 3 * size + kSlack);
    }
  }
}

// More files than one generator value can reach: the click lists them all at once and can draw
// any of them.
TEST(HostileFolder, HundredThousandFiles) {
  constexpr std::int32_t kFiles = 100'000;
  QuizOnFolder quiz;
  const std::string folder = quiz.files.question_folder();
  fs::create_directories(folder);
  // Every tenth file holds a question naming its number; the others are empty, which keeps the
  // disk use small, and an empty file names itself in the warning.
  auto name_of = [](std::int32_t number) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.txt", static_cast<int>(number));
    return std::string(name);
  };
  for (std::int32_t number = 0; number < kFiles; ++number) {
    const std::string path = folder + "/" + name_of(number);
    const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0) << path;
    if (number % 10 == 0) {
      const std::string question =
          "题" + std::to_string(number) + "\r\n甲\r\n乙\r\n丙\r\n丁\r\n乙\r\n";
      EXPECT_EQ(write(file, question.data(), question.size()),
                static_cast<ssize_t>(question.size()));
    }
    close(file);
  }
  const PathArray listed = quiz.files.list_question_files(Path{folder}).names;
  ASSERT_EQ(listed.count(), kFiles);
  std::map<std::string, std::int32_t> position;
  for (std::int32_t i = 1; i <= listed.count(); ++i) position[listed.at(i, {9, 9}).native()] = i;

  const std::string question_prefix = "题目：题";
  std::int32_t farthest = 0;
  for (std::uint32_t click = 0; click < 20; ++click) {
    SCOPED_TRACE(click);
    quiz.clock.ticks = click * 7919;
    quiz.boxes.shown.clear();
    const LoadOutcome outcome = quiz.click_start();
    const std::string& drawn = outcome.drawn_file.native();
    if (outcome.result == LoadResult::loaded) {
      EXPECT_TRUE(quiz.boxes.shown.empty());
      const std::string question = quiz.shown_question();
      ASSERT_EQ(question.substr(0, question_prefix.size()), question_prefix);
      EXPECT_EQ(name_of(std::stoi(question.substr(question_prefix.size()))), drawn);
    } else {
      EXPECT_EQ(outcome.result, LoadResult::file_unusable);
      EXPECT_EQ(outcome.problem, FileProblem::empty);
      EXPECT_EQ(quiz.warning(), std::string(kEmptyFileMessage) + "\r\n" + folder + "/" + drawn);
    }
    ASSERT_EQ(position.count(drawn), 1u) << drawn;
    farthest = std::max(farthest, position[drawn]);
  }
  EXPECT_GT(farthest, 32768) << "files listed after the first 32,768 must be drawable too";
}

// Another program appends to a question file, in short sessions or holding it open throughout,
// until it is stopped. Once constructed, its thread only makes system calls: a test may fork
// while it runs, and a child forked while the thread held an allocator's lock (the sanitizers'
// allocator has no fork handlers) would wait for that lock for ever.
class Appender final {
 public:
  enum class Sessions { short_ones, one_long };

  Appender(const std::string& path, Sessions sessions)
      : lines_(lines_to_append()), thread_([this, path, sessions] { append(path, sessions); }) {
    while (!appending_) std::this_thread::yield();
  }
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  ~Appender() {
    stop_ = true;
    thread_.join();
  }

 private:
  // ASCII, so that the file read up to any point is UTF-8.
  static std::string lines_to_append() {
    std::string lines;
    for (int i = 0; i < 256; ++i) lines += "appended line\r\n";
    return lines;
  }

  void append(const std::string& path, Sessions sessions) {
    constexpr std::int64_t kMaximumSize = 16 * 1024 * 1024;
    int file = -1;
    appending_ = true;
    for (std::int64_t written = 0; !stop_ && written < kMaximumSize;) {
      if (file < 0) file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (file < 0) return;
      const ssize_t count = write(file, lines_.data(), lines_.size());
      if (count <= 0) break;
      written += count;
      if (sessions == Sessions::short_ones) {
        close(file);
        file = -1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (file >= 0) close(file);
  }

  const std::string lines_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> appending_{false};
  std::thread thread_;
};

// The click shows the question as the file was when the read began, or, while the other program
// has the file open for writing, says that the file is in use. Either way every click returns.
bool shows_question_or_in_use(const QuizOnFolder& quiz, const LoadOutcome& outcome,
                              const std::string& path) {
  if (outcome.result == LoadResult::file_unusable) {
    EXPECT_EQ(outcome.read, ReadResult::in_use);
    EXPECT_EQ(quiz.warning(), "无法读取题目文件（文件正被另一个程序写入）：\r\n" + path);
    EXPECT_FALSE(quiz.controls.enabled(Control::按钮1));
    return !::testing::Test::HasFailure();
  }
  EXPECT_EQ(outcome.result, LoadResult::loaded);
  EXPECT_TRUE(quiz.boxes.shown.empty());
  EXPECT_EQ(quiz.shown_question(), "题目：问");
  EXPECT_EQ(utf8(quiz.controls.caption(Control::标签1)), "乙");
  const Text start = gb(kQuestion);
  EXPECT_EQ(quiz.controls.content(Control::编辑框1).substr(0, start.size()), start);
  return !::testing::Test::HasFailure();
}

TEST(HostileFolder, FileAppendedToWhileItIsRead) {
  for (Appender::Sessions sessions :
       {Appender::Sessions::short_ones, Appender::Sessions::one_long}) {
    SCOPED_TRACE(sessions == Appender::Sessions::short_ones ? "short sessions" : "one session");
    QuizOnFolder quiz;
    const std::string path = quiz.files.add_question("a.txt", kQuestion);
    Appender appender(path, sessions);
    for (std::uint32_t click = 0; click < 10; ++click) {
      SCOPED_TRACE(click);
      quiz.clock.ticks = click;
      quiz.boxes.shown.clear();
      shows_question_or_in_use(quiz, quiz.click_start(), path);
    }
  }
}

// Where the system grants the quiz no lease on the file, because it belongs to another user, the
// quiz cannot tell that it is open for writing: it reads the file as far as it reached when it
// was opened. Only root can make a file of another user, so the clicks run as the user nobody.
TEST(HostileFolder, AnotherUsersFileAppendedToWhileItIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to read another user's file as nobody";
  QuizOnFolder quiz;
  const std::string path = quiz.files.add_question("a.txt", kQuestion);
  fs::permissions(quiz.files.folder.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  Appender appender(path, Appender::Sessions::one_long);
  const testing::AsNobody outcome = testing::check_as_nobody([&quiz, &path] {
    for (std::uint32_t click = 0; click < 10; ++click) {
      quiz.clock.ticks = click;
      quiz.boxes.shown.clear();
      const LoadOutcome loaded = quiz.click_start();
      if (loaded.result != LoadResult::loaded || !shows_question_or_in_use(quiz, loaded, path)) {
        return false;
      }
    }
    return true;
  });
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
}

// A file that the user may not read is named as unreadable. Root reads every file, so as root
// the click runs in a child process that has given up root for the user nobody.
TEST(HostileFolder, FileWithoutReadPermissionIsNamedAsUnreadable) {
  QuizOnFolder quiz;
  const std::string folder = quiz.files.question_folder();
  const std::string path = quiz.files.add_question("a.txt", kQuestion);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const std::string expected = "无法读取题目文件（无法打开）：\r\n" + path;
  auto click_and_check = [&quiz, &expected] {
    const LoadOutcome outcome = quiz.click_start();
    return outcome.result == LoadResult::file_unusable && outcome.read == ReadResult::cannot_open &&
           quiz.warning() == expected && !quiz.controls.enabled(Control::按钮1);
  };
  fs::permissions(quiz.files.folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
  const testing::AsNobody outcome = testing::check_as_nobody(click_and_check);
  if (outcome == testing::AsNobody::cannot_drop_root) {
    GTEST_SKIP() << "Running as root, which reads every file, and unable to switch to the user "
                    "nobody: an unreadable file cannot be made here.";
  }
  EXPECT_EQ(outcome, testing::AsNobody::passed)
      << "as the user nobody, the click did not name " << path << " as unreadable";
}

// A question folder that the user may not read is named as such: its files are there, so the
// quiz must not say it found none. As root the click runs as the user nobody.
TEST(HostileFolder, FolderWithoutReadPermissionIsNamedAsUnreadable) {
  QuizOnFolder quiz;
  const std::string folder = quiz.files.question_folder();
  quiz.files.add_question("a.txt", kQuestion);
  ASSERT_EQ(chmod(folder.c_str(), 0), 0);
  fs::permissions(quiz.files.folder.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string expected = "无法读取题目文件夹（无法打开）：\r\n" + folder;
  const testing::AsNobody outcome = testing::check_as_nobody([&quiz, &expected] {
    return quiz.click_start().result == LoadResult::folder_unreadable &&
           quiz.warning() == expected && quiz.controls.log.empty();
  });
  chmod(folder.c_str(), 0700);
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed)
      << "as the user nobody, the click did not name " << folder << " as unreadable";
}

}  // namespace
}  // namespace quiz
