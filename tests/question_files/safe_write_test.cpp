#include "quiz_check/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "question_bank/file_services.h"
#include "tests/as_nobody.h"
#include "tests/temp_folder.h"

namespace quiz::check {
namespace {

namespace fs = std::filesystem;
using testing::AsNobody;
using testing::TempFolder;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

mode_t permission_bits(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(ReplaceFile, WritesTheNewBytesKeepsPermissionsAndTheOldBytesInTheBackup) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  folder.write("q.txt.bak", "an older backup");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(path, "old", "new", Backup::keep).ok());
  EXPECT_EQ(testing::file_bytes(path), "new");
  EXPECT_EQ(testing::file_bytes(path + ".bak"), "old");
  EXPECT_EQ(permission_bits(path), 0640u);
  EXPECT_EQ(permission_bits(path + ".bak"), 0640u);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"q.txt", "q.txt.bak"}));
}

TEST(ReplaceFile, KeepsTheOwnerWhereAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_TRUE(replace_file(path, "old", "new", Backup::keep).ok());
  for (const std::string& file : {path, path + ".bak"}) {
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody) << file;
    EXPECT_EQ(status.st_gid, kNobody) << file;
  }
}

TEST(ReplaceFile, WithoutBackupLeavesNoOtherFile) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  ASSERT_TRUE(replace_file(path, "old", "new", Backup::none).ok());
  EXPECT_EQ(testing::file_bytes(path), "new");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

TEST(ReplaceFile, ThroughALinkReplacesTheFileItPointsTo) {
  TempFolder folder;
  const std::string target = folder.write("real/q.txt", "old");
  const fs::path link = folder.path() / "link.txt";
  fs::create_symlink(target, link);
  ASSERT_TRUE(replace_file(link, "old", "new", Backup::none).ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testing::file_bytes(target), "new");
}

TEST(CreateFile, NeverOverwritesUnlessAsked) {
  TempFolder folder;
  const std::string path = (folder.path() / "q.txt").string();
  ASSERT_TRUE(create_file(path, "first", Overwrite::no).ok());
  EXPECT_EQ(create_file(path, "second", Overwrite::no).failure, WriteFailure::exists);
  EXPECT_EQ(testing::file_bytes(path), "first");
  ASSERT_TRUE(create_file(path, "third", Overwrite::yes).ok());
  EXPECT_EQ(testing::file_bytes(path), "third");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

// In a folder that may not be written, every step fails before anything is touched: the file
// keeps its bytes and no backup or temporary file is left.
TEST(SafeWrite, InAFolderThatCannotBeWrittenNothingIsLost) {
  TempFolder folder;
  const std::string path = folder.write("q.txt", "old");
  const std::string fresh = (folder.path() / "new.txt").string();
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const AsNobody outcome = testing::check_as_nobody([&] {
    return replace_file(path, "old", "new", Backup::keep).failure == WriteFailure::backup &&
           replace_file(path, "old", "new", Backup::none).failure == WriteFailure::create &&
           create_file(fresh, "new", Overwrite::no).failure == WriteFailure::create &&
           create_file(fresh, "new", Overwrite::yes).failure == WriteFailure::create;
  });
  chmod(folder.path().c_str(), 0700);
  if (outcome == AsNobody::cannot_drop_root) GTEST_SKIP() << "cannot switch to the user nobody";
  EXPECT_EQ(outcome, AsNobody::passed);
  EXPECT_EQ(testing::file_bytes(path), "old");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
}

}  // namespace
}  // namespace quiz::check
