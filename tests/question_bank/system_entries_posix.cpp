/*
 * Makes, in a test folder, entries only POSIX systems have: a FIFO, and symbolic links to a
 * device, a regular file, nothing and a folder, and returns how the file services list and read
 * each.
 */
#include <sys/stat.h>

#include <filesystem>

#include "tests/question_bank/system_entries.h"

namespace quiz::testing {

std::vector<SystemEntry> make_system_entries(const TempFolder& folder) {
  namespace fs = std::filesystem;
  const fs::path& path = folder.path();
  mkfifo((path / "pipe.txt").c_str(), 0600);
  // Reached through this link, /dev/zero is a device rather than a regular file.
  fs::create_symlink("/dev/zero", path / "zero.txt");
  folder.write("target.md", "x");
  fs::create_symlink(path / "target.md", path / "link.txt");
  fs::create_symlink("gone", path / "dangling.txt");
  fs::create_directory(path / "linked_folder");
  fs::create_symlink(path / "linked_folder", path / "folder_link.txt");
  // A question file is one that is regular once links are followed.
  return {
      {"pipe.txt", false, ReadResult::not_regular},   {"zero.txt", false, ReadResult::not_regular},
      {"link.txt", true, ReadResult::complete},       {"dangling.txt", false, ReadResult::missing},
      {"folder_link.txt", false, ReadResult::folder},
  };
}

}  // namespace quiz::testing
