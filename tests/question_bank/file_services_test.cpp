#include "question_bank/file_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "question_bank/question_file.h"
#include "tests/as_nobody.h"
#include "tests/temp_folder.h"

namespace quiz {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::TempFolder;

const PosixFileServices kFiles;

Bytes bytes_of(const std::string& path) {
  WholeFileSink sink;
  return kFiles.read_file(Path{path}, sink) == ReadResult::complete ? sink.bytes : Bytes{};
}

std::set<std::string> names_of(const FolderListing& listing) {
  std::set<std::string> names;
  for (std::int32_t i = 1; i <= listing.names.count(); ++i)
    names.insert(listing.names.at(i, {9, 9}).native());
  return names;
}

// A question file is an entry of the folder itself whose name ends in .txt in any letter case
// and that is a regular file once links are followed.
TEST(FileServices, ListsTheRegularTxtFilesOfTheFolderItself) {
  TempFolder folder;
  for (const char* name : {"a.txt", "UPPER.TXT", "Mixed.tXt", ".hidden.txt", "notes.md",
                           "q.txt.bak", "txt", "sub/inner.txt"}) {
    folder.write(name, "x");
  }
  fs::create_directory(folder.path() / "folder.txt");
  ASSERT_EQ(mkfifo((folder.path() / "pipe.txt").c_str(), 0600), 0);
  fs::create_symlink(folder.path() / "a.txt", folder.path() / "link.txt");
  fs::create_symlink("gone", folder.path() / "dangling.txt");
  fs::create_symlink(folder.path() / "sub", folder.path() / "folder_link.txt");

  const FolderListing listing = kFiles.list_question_files(Path{folder.path().string()});
  EXPECT_EQ(listing.result, ListResult::listed);
  EXPECT_EQ(names_of(listing),
            (std::set<std::string>{"a.txt", "UPPER.TXT", "Mixed.tXt", ".hidden.txt", "link.txt"}));
}

TEST(FileServices, ListingSaysWhyThereIsNoFolder) {
  TempFolder folder;
  const std::string file = folder.write("file.txt", "x");
  fs::create_directory(folder.path() / "empty");
  struct Row {
    const char* name;
    std::string path;
    ListResult result;
  };
  const Row rows[] = {
      {"empty folder", (folder.path() / "empty").string(), ListResult::listed},
      {"nothing there", (folder.path() / "none").string(), ListResult::missing},
      {"a file", file, ListResult::not_a_folder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FolderListing listing = kFiles.list_question_files(Path{row.path});
    EXPECT_EQ(listing.result, row.result);
    EXPECT_TRUE(listing.names.empty());
  }
}

// A complete read hands over every byte, in order, and says the size first.
TEST(FileServices, ReadsRegularFilesWhole) {
  class RecordingSink final : public ReadSink {
   public:
    void expect(std::size_t size) override { expected = size; }
    void take(std::string_view piece) override {
      bytes.append(piece);
      ++pieces;
    }
    std::size_t expected{0};
    std::string bytes;
    int pieces{0};
  };
  TempFolder folder;
  std::string large;
  while (large.size() < 200 * 1024) large += "line of a large file\r\n";
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"empty", ""}, {"zero bytes inside", std::string("a\0b", 3)}, {"large", large}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = folder.write("q.txt", row.bytes);
    RecordingSink sink;
    EXPECT_EQ(kFiles.read_file(Path{path}, sink), ReadResult::complete);
    EXPECT_EQ(sink.expected, row.bytes.size());
    EXPECT_TRUE(sink.bytes == row.bytes);
    EXPECT_LE(sink.pieces, static_cast<int>(row.bytes.size() / (64 * 1024)) + 1);
  }
  const std::string sparse = folder.write("sparse.txt", "x");
  fs::resize_file(sparse, kLargestQuestionFile + 1);
  WholeFileSink sink;
  EXPECT_EQ(kFiles.read_file(Path{sparse}, sink), ReadResult::too_large);
  EXPECT_EQ(sink.bytes, "");
}

// Nothing that is not a regular file is read, and refusing it must not wait for a writer or
// read an endless device.
TEST(FileServices, ReadsOnlyRegularFilesAndNeverBlocks) {
  TempFolder folder;
  const std::string fifo = (folder.path() / "fifo.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.txt");
  std::filesystem::create_symlink("missing", folder.path() / "dangling.txt");
  std::filesystem::create_directory(folder.path() / "folder.txt");
  const std::string linked = folder.write("real.txt", "abc");
  std::filesystem::create_symlink(linked, folder.path() / "link.txt");

  struct Row {
    const char* name;
    ReadResult result;
  };
  const Row rows[] = {
      {"fifo.txt", ReadResult::not_regular}, {"zero.txt", ReadResult::not_regular},
      {"dangling.txt", ReadResult::missing}, {"folder.txt", ReadResult::folder},
      {"none.txt", ReadResult::missing},     {"", ReadResult::missing},
  };
  auto start = std::chrono::steady_clock::now();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = *row.name ? (folder.path() / row.name).string() : "";
    WholeFileSink sink;
    EXPECT_EQ(kFiles.read_file(Path{path}, sink), row.result);
    EXPECT_EQ(sink.bytes, "");
    const QuestionText text = read_question_text(kFiles, Path{path});
    EXPECT_EQ(text.problem, FileProblem::cannot_read);
    EXPECT_EQ(text.read, row.result);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(bytes_of((folder.path() / "link.txt").string()), "abc");
  EXPECT_EQ(read_question_text(kFiles, Path{(folder.path() / "link.txt").string()}).text, "abc");
}

// Whether this file system grants read leases at all; where it does not, a file open for
// writing is read like any other.
bool leases_granted(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool granted = file >= 0 && fcntl(file, F_SETLEASE, F_RDLCK) == 0;
  if (file >= 0) close(file);
  return granted;
}

// The file is shared with readers but not with writers: while any program holds it open for
// writing it is in use and nothing of it is handed over; once the writer has closed it, it reads
// whole, and the read leaves no lease behind that would keep the next writer waiting.
TEST(FileServices, FileOpenForWritingIsInUse) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "问\r\n");
  if (!leases_granted(path)) GTEST_SKIP() << "this file system grants no read leases";

  const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(file_bytes(path), "问\r\n") << "another reader does not keep the quiz out";
  close(reader);

  const int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  WholeFileSink sink;
  EXPECT_EQ(kFiles.read_file(Path{path}, sink), ReadResult::in_use);
  EXPECT_EQ(sink.bytes, "");
  const QuestionText text = read_question_text(kFiles, Path{path});
  EXPECT_EQ(text.problem, FileProblem::cannot_read);
  EXPECT_EQ(text.read, ReadResult::in_use);
  close(writer);

  EXPECT_EQ(file_bytes(path), "问\r\n");
  // A writer that does not wait would fail at once while a lease were still held.
  const int next_writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(next_writer, 0) << "the lease was not released after the read";
  if (next_writer >= 0) close(next_writer);
}

// Where no lease can be had because the file belongs to someone else, the file is read as
// before, writer or not. Only root can give a file to another user, so only root runs this.
TEST(FileServices, AnotherOwnersFileOpenForWritingIsReadAsBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to read another owner's file as nobody";
  TempFolder folder;
  fs::permissions(folder.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string path = folder.write("q.txt", "问\r\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::others_read);
  const int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const testing::AsNobody outcome =
      testing::check_as_nobody([&path] { return file_bytes(path) == "问\r\n"; });
  close(writer);
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
}

TEST(FileServices, PlatformNeutralHelpers) {
  EXPECT_EQ(question_folder(Path{"/opt/quiz"}), Path{"/opt/quiz/文本"});
  EXPECT_EQ(parent_folder(Path{"/opt/quiz/quiz"}), Path{"/opt/quiz"});
  EXPECT_EQ(parent_folder(Path{"/quiz"}), Path{});
  EXPECT_EQ(parent_folder(Path{"quiz"}), Path{});
  for (const char* name : {"a.txt", "A.TXT", ".txt", "题.Txt"})
    EXPECT_TRUE(is_question_file_name(name)) << name;
  for (const char* name : {"a.tx", "a.txt ", "txt", "a.txt.bak", "a_txt"})
    EXPECT_FALSE(is_question_file_name(name)) << name;
}

}  // namespace
}  // namespace quiz
