#include "question_bank/file_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "question_bank/question_file.h"
#include "support/encoding.h"
#include "tests/open_for_writing.h"
#include "tests/question_bank/system_entries.h"
#include "tests/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/magic.h>
#include <unistd.h>

#include "tests/as_nobody.h"
#include "tests/failing_system_calls.h"
#endif

namespace quiz {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::path_bytes;
using testing::system_path;
using testing::TempFolder;

const testing::SystemFileServices kFiles;

std::set<std::string> names_of(const FolderListing& listing) {
  std::set<std::string> names;
  for (std::int32_t i = 1; i <= listing.names.count(); ++i)
    names.insert(listing.names.at(i, {9, 9}).native());
  return names;
}

// A question file is an entry of the folder itself whose name ends in .txt in any letter case
// and that is a file, not a folder; hidden files count. Names come back as they are on disk,
// Chinese and beyond the basic plane alike, and show as themselves.
TEST(FileServices, ListsTheTxtFilesOfTheFolderItself) {
  TempFolder folder;
  for (const char* name :
       {"a.txt", "UPPER.TXT", "Mixed.tXt", ".hidden.txt", "题目.txt", "\U0001F600.txt", "notes.md",
        "q.txt.bak", "a.txt1", "txt", "sub/inner.txt"}) {
    folder.write(name, "x");
  }
  fs::create_directory(folder.path() / "folder.txt");
  std::set<std::string> expected{"a.txt",       "UPPER.TXT", "Mixed.tXt",
                                 ".hidden.txt", "题目.txt",  "\U0001F600.txt"};
  for (const testing::SystemEntry& entry : testing::make_system_entries(folder)) {
    if (entry.listed) expected.insert(entry.name);
  }

  const FolderListing listing = kFiles.list_question_files(Path{path_bytes(folder.path())});
  EXPECT_EQ(listing.result, ListResult::listed);
  EXPECT_EQ(names_of(listing), expected);
  for (const std::string& name : names_of(listing)) {
    EXPECT_EQ(path_for_display(Path{name}), utf8_to_gb18030(name)) << name;
  }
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
      {"empty folder", folder.path_of("empty"), ListResult::listed},
      {"nothing there", folder.path_of("none"), ListResult::missing},
      {"a file", file, ListResult::not_a_folder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FolderListing listing = kFiles.list_question_files(Path{row.path});
    EXPECT_EQ(listing.result, row.result);
    EXPECT_TRUE(listing.names.empty());
  }
}

#ifndef _WIN32
// A folder whose reading fails part-way is not listed as the shorter folder it would seem: its
// other files would never be drawn or checked, and nothing would say so.
TEST(FileServices, AFolderReadOnlyInPartIsNotListed) {
  TempFolder folder;
  for (int i = 0; i < 40; ++i) folder.write("q" + std::to_string(i) + ".txt", "x");
  struct Row {
    const char* name;
    int entries_read;
    ListResult result;
    std::size_t names;
  };
  const Row rows[] = {
      {"fails at the first call", 0, ListResult::read_failed, 0},
      {"fails after some entries", 12, ListResult::read_failed, 0},
      {"would fail after more entries than it has", 43, ListResult::listed, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::FailingSystemCalls calls;
    calls.fail_folder_reads(row.entries_read);
    const FolderListing listing =
        PosixFileServices(calls).list_question_files(Path{path_bytes(folder.path())});
    EXPECT_EQ(listing.result, row.result);
    EXPECT_EQ(names_of(listing).size(), row.names);
  }
}
#endif

// A complete read hands over every byte, in order, and says the size first.
TEST(FileServices, ReadsFilesWhole) {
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
  fs::resize_file(system_path(sparse), kLargestQuestionFile + 1);
  WholeFileSink sink;
  EXPECT_EQ(kFiles.read_file(Path{sparse}, sink), ReadResult::too_large);
  EXPECT_EQ(sink.bytes, "");
}

// Only files are read. Refusing anything else (a folder, or this system's FIFOs and devices) must
// not wait for a writer or read an endless device; links are followed.
TEST(FileServices, ReadsOnlyFilesAndNeverBlocks) {
  TempFolder folder;
  fs::create_directory(folder.path() / "folder.txt");
  std::vector<testing::SystemEntry> rows = {
      {"folder.txt", false, ReadResult::folder},
      {"none.txt", false, ReadResult::missing},
      {"", false, ReadResult::missing},
  };
  for (const testing::SystemEntry& entry : testing::make_system_entries(folder)) {
    rows.push_back(entry);
  }
  auto start = std::chrono::steady_clock::now();
  for (const testing::SystemEntry& row : rows) {
    SCOPED_TRACE(row.name);
    const Path path{*row.name ? folder.path_of(row.name) : ""};
    WholeFileSink sink;
    EXPECT_EQ(kFiles.read_file(path, sink), row.read);
    const QuestionText text = read_question_text(kFiles, path);
    EXPECT_EQ(text.read, row.read);
    if (row.read == ReadResult::complete) {
      EXPECT_EQ(sink.bytes, "x");
      EXPECT_EQ(text.text, "x");
    } else {
      EXPECT_EQ(sink.bytes, "");
      EXPECT_EQ(text.problem, FileProblem::cannot_read);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The file is shared with readers but not with writers: while any program holds it open for
// writing it is in use and nothing of it is handed over; once the writer has closed it, it reads
// whole, and the read leaves nothing behind that would keep the next writer waiting.
TEST(FileServices, FileOpenForWritingIsInUse) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "问\r\n");
  if (!testing::writers_are_seen(path)) GTEST_SKIP() << "this file system grants no read leases";

  {
    std::ifstream reader(system_path(path), std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(file_bytes(path), "问\r\n") << "another reader does not keep the quiz out";
  }
  {
    const testing::OpenForWriting writer(path);
    ASSERT_TRUE(writer.is_open());
    WholeFileSink sink;
    EXPECT_EQ(kFiles.read_file(Path{path}, sink), ReadResult::in_use);
    EXPECT_EQ(sink.bytes, "");
    const QuestionText text = read_question_text(kFiles, Path{path});
    EXPECT_EQ(text.problem, FileProblem::cannot_read);
    EXPECT_EQ(text.read, ReadResult::in_use);
  }
  EXPECT_EQ(file_bytes(path), "问\r\n");
  EXPECT_TRUE(testing::lone_writer_can_open(path)) << "the read left a hold on the file";
}

#ifndef _WIN32
// Where no lease can be had because the file belongs to someone else, the file is read as
// before, writer or not. Only root can give a file to another user, so only root runs this.
TEST(FileServices, AnotherOwnersFileOpenForWritingIsReadAsBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to read another owner's file as nobody";
  TempFolder folder;
  fs::permissions(folder.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string path = folder.write("q.txt", "问\r\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::others_read);
  const testing::OpenForWriting writer(path);
  ASSERT_TRUE(writer.is_open());
  const testing::AsNobody outcome =
      testing::check_as_nobody([&path] { return file_bytes(path) == "问\r\n"; });
  if (outcome == testing::AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(outcome, testing::AsNobody::passed);
}
#endif

#ifndef _WIN32
// A network share refuses a read lease whenever its server has not handed the file to this
// machine, writer or none, with the answer a local file system gives only while a writer has the
// file open. There the refusal says nothing, and the file is read as where no lease is granted;
// the authors' tools take their leases the same way.
TEST(FileServices, ANetworkShareRefusingALeaseIsReadAllTheSame) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "问\r\n");
  struct Row {
    const char* name;
    long file_system;
    ReadLease lease;
    ReadResult read;
  };
  const Row rows[] = {
      {"NFS", NFS_SUPER_MAGIC, ReadLease::not_granted, ReadResult::complete},
      {"SMB", SMB_SUPER_MAGIC, ReadLease::not_granted, ReadResult::complete},
      {"SMB 2 and later", static_cast<long>(SMB2_SUPER_MAGIC), ReadLease::not_granted,
       ReadResult::complete},
      {"CIFS", static_cast<long>(CIFS_SUPER_MAGIC), ReadLease::not_granted, ReadResult::complete},
      {"a local file system: a writer has the file", EXT4_SUPER_MAGIC, ReadLease::in_use,
       ReadResult::in_use},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::FailingSystemCalls calls;
    calls.answer_as_file_system(row.file_system, EAGAIN);
    const PosixFileServices files(calls);
    WholeFileSink sink;
    EXPECT_EQ(files.read_file(Path{path}, sink), row.read);
    EXPECT_EQ(sink.bytes, row.read == ReadResult::complete ? "问\r\n" : "");
    EXPECT_EQ(read_question_text(files, Path{path}).read, row.read);
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    EXPECT_EQ(take_read_lease(file, calls), row.lease);
    close(file);
  }
}
#endif

// The folder of the running program, the test itself here, without a separator at its end.
TEST(FileServices, RunDirectoryHoldsTheRunningProgram) {
  const std::string run_directory = kFiles.run_directory().native();
  ASSERT_FALSE(run_directory.empty());
  EXPECT_NE(run_directory.back(), '/');
  EXPECT_NE(run_directory.back(), '\\');
  EXPECT_TRUE(system_path(run_directory).is_absolute());
  EXPECT_TRUE(fs::is_regular_file(system_path(run_directory) / QUIZ_TEST_PROGRAM));
}

#ifdef _WIN32
// "C:" alone would name the drive's current folder; the run directory of a program in a
// drive's root is "C:", and means the root.
constexpr const char* kDriveRoot = "C:";
constexpr const char* kDriveRootPath = "C:\\";
#else
constexpr const char* kDriveRoot = "/";
constexpr const char* kDriveRootPath = "/";
#endif

TEST(FileServices, ChangesTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  TempFolder folder;
  const std::string file = folder.write("文本/q.txt", "x");
  struct Row {
    const char* name;
    std::string folder;
    fs::path current;
  };
  const Row rows[] = {
      {"a Chinese name", folder.path_of("文本"), system_path(folder.path_of("文本"))},
      {"nothing there changes nothing", folder.path_of("none"),
       system_path(folder.path_of("文本"))},
      {"a file changes nothing", file, system_path(folder.path_of("文本"))},
      {"the root", kDriveRoot, kDriveRootPath},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    kFiles.change_directory(Path{row.folder});
    EXPECT_EQ(fs::current_path(), row.current);
  }
  fs::current_path(before);
}

TEST(FileServices, PlatformNeutralHelpers) {
#ifdef _WIN32
  EXPECT_EQ(question_folder(Path{"C:\\quiz"}), Path{"C:\\quiz\\文本"});
#else
  EXPECT_EQ(question_folder(Path{"/opt/quiz"}), Path{"/opt/quiz/文本"});
#endif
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
