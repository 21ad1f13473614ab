// The writer of Windows on real files: the promises of file_writer.h as Windows keeps them, seen
// through the shared logic above the seam (create_file, FolderToFix, BatchWrite), and a failing
// step made through FailingFileWriter where a real disk cannot fail on cue.

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "failing_file_writer.h"
#include "question_files/batch_write.h"
#include "question_files/safe_write.h"
#include "support/wide_string.h"
#include "tests/open_for_writing.h"
#include "tests/temp_folder.h"

namespace quiz::question_files {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

Win32FileWriter writer;

// A path as the tools hand it to the writer, with '/' between its parts.
std::string slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string folder_of(const TempFolder& folder) {
  return slashed(testing::path_bytes(folder.path()));
}

WriteResult replace_in_place(FileWriter& writer, const std::string& path,
                             std::string_view new_bytes, Backup backup) {
  const PlaceOfFile place = place_of(slashed(path));
  FolderToFix folder(writer, place.folder);
  if (folder.error() != 0) return {WriteFailure::create, folder.error()};
  return folder.replace(folder.read(place.name), new_bytes, backup);
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(testing::path_bytes(entry.path().filename()));
  }
  return names;
}

DWORD attributes_of(const std::string& path) {
  return GetFileAttributesW(utf16_from_utf8(path).c_str());
}

struct Times {
  FILETIME created{};
  FILETIME written{};
};

Times times_of(const std::string& path) {
  Times times;
  const HANDLE file = CreateFileW(utf16_from_utf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  GetFileTime(file, &times.created, nullptr, &times.written);
  CloseHandle(file);
  return times;
}

void set_times(const std::string& path, const Times& times) {
  const HANDLE file = CreateFileW(utf16_from_utf8(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, &times.created, nullptr, &times.written);
  CloseHandle(file);
}

unsigned long long ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME time_of(unsigned long long value) {
  return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// The access control list of a file, written out; empty when it cannot be read.
std::wstring access_list(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(utf16_from_utf8(path).c_str(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  LPWSTR text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                       DACL_SECURITY_INFORMATION, &text, nullptr);
  std::wstring list = text != nullptr ? text : L"";
  LocalFree(text);
  LocalFree(descriptor);
  return list;
}

// Gives the file an access control list of its own, inheriting nothing from its folder.
bool set_access_list(const std::string& path, const wchar_t* list) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL acl = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
  std::wstring wide = utf16_from_utf8(path);
  const DWORD set = SetNamedSecurityInfoW(
      wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      nullptr, nullptr, acl, nullptr);
  LocalFree(descriptor);
  return set == ERROR_SUCCESS;
}

TEST(Win32Writer, PlacesANewFileAndNeverReplacesOne) {
  TempFolder folder;
  const std::string path = folder_of(folder) + "/题目 一.txt";
  ASSERT_TRUE(create_file(writer, path, "first", Overwrite::no).ok());
  const WriteResult second = create_file(writer, path, "second", Overwrite::no);
  EXPECT_EQ(second.failure, WriteFailure::exists);
  EXPECT_EQ(testing::file_bytes(path), "first");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"题目 一.txt"});
  ASSERT_TRUE(create_file(writer, path, "third", Overwrite::yes).ok());
  EXPECT_EQ(testing::file_bytes(path), "third");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"题目 一.txt"});
}

// The fixed file is the old one in all but its bytes: attributes, creation time and access
// control list, as ReplaceFileW would keep them; the backup likewise. The old file was read-only,
// which guards its bytes, not its name.
TEST(Win32Writer, AFixedFileKeepsAttributesCreationTimeAndAccessList) {
  TempFolder folder;
  const std::string path = slashed(folder.write("q.txt", "old"));
  set_access_list(path, L"D:P(A;;FA;;;WD)(A;;FR;;;BU)");
  Times old_times = times_of(path);
  old_times.created = time_of(ticks(old_times.created) - 10'000'000ULL * 3600 * 24 * 400);
  set_times(path, old_times);
  // Wine keeps no creation time of its own: a file's is a time of the Linux file.
  const bool creation_time_kept = ticks(times_of(path).created) == ticks(old_times.created);
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesW(utf16_from_utf8(path).c_str(), kept));
  const std::wstring list = access_list(path);

  const WriteResult result = replace_in_place(writer, path, "new", Backup::keep);
  ASSERT_TRUE(result.ok()) << static_cast<int>(result.failure) << " " << result.error;
  EXPECT_EQ(result.backup, "q.txt.bak");
  EXPECT_EQ(testing::file_bytes(path), "new");
  EXPECT_EQ(testing::file_bytes(path + ".bak"), "old");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"q.txt", "q.txt.bak"}));
  for (const std::string& file : {path, path + ".bak"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(attributes_of(file) & kept, kept);
    if (creation_time_kept) {
      EXPECT_EQ(ticks(times_of(file).created), ticks(old_times.created));
    }
    EXPECT_EQ(access_list(file), list);
  }
}

// An author's own backups are theirs: the new one takes the first free name.
TEST(Win32Writer, ABackupNeverReplacesAnOlderOne) {
  TempFolder folder;
  const std::string path = slashed(folder.write("q.txt", "old"));
  folder.write("q.txt.bak", "an older backup");
  const WriteResult result = replace_in_place(writer, path, "new", Backup::keep);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.backup, "q.txt.bak.1");
  EXPECT_EQ(testing::file_bytes(path + ".bak"), "an older backup");
  EXPECT_EQ(testing::file_bytes(path + ".bak.1"), "old");
  EXPECT_EQ(testing::file_bytes(path), "new");
}

// From the read to the replacement no other program can open the file for writing; one that
// had it open for writing before makes the read `in_use`, and the file stays as it is.
TEST(Win32Writer, AFileOpenForWritingIsInUseAndAFileReadCannotBeOpenedForWriting) {
  TempFolder folder;
  const std::string path = slashed(folder.write("q.txt", "old"));
  {
    const testing::OpenForWriting editor(path);
    ASSERT_TRUE(editor.is_open());
    FolderToFix opened(writer, folder_of(folder));
    const HeldFile held = opened.read("q.txt");
    EXPECT_EQ(held.result, ReadResult::in_use);
    EXPECT_FALSE(opened.replace(held, "new", Backup::keep).ok());
  }
  EXPECT_EQ(testing::file_bytes(path), "old");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});

  FolderToFix opened(writer, folder_of(folder));
  const HeldFile held = opened.read("q.txt");
  ASSERT_EQ(held.result, ReadResult::complete);
  EXPECT_FALSE(testing::OpenForWriting(path).is_open());
  EXPECT_TRUE(opened.replace(held, "new", Backup::none).ok());
  EXPECT_EQ(testing::file_bytes(path), "new");
}

enum class LinkKind { file_link, folder_link, junction };

bool make_junction(const fs::path& at, const fs::path& target) {
  if (!CreateDirectoryW(at.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target.wstring();
  const std::wstring printed = target.wstring();
  const auto substitute_bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const auto printed_bytes = static_cast<WORD>(printed.size() * sizeof(wchar_t));
  // The tag, the data's length and a reserved word, then the names' offsets and lengths and the
  // names themselves, each with its terminating zero.
  std::vector<unsigned char> data(16 + substitute_bytes + printed_bytes + 4);
  auto put = [&](std::size_t at, DWORD value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      data[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  put(0, IO_REPARSE_TAG_MOUNT_POINT, 4);
  put(4, static_cast<DWORD>(data.size() - 8), 2);
  put(8, 0, 2);
  put(10, substitute_bytes, 2);
  put(12, substitute_bytes + 2, 2);
  put(14, printed_bytes, 2);
  std::memcpy(data.data() + 16, substitute.data(), substitute_bytes);
  std::memcpy(data.data() + 16 + substitute_bytes + 2, printed.data(), printed_bytes);
  const HANDLE folder =
      CreateFileW(at.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD returned = 0;
  const bool made =
      folder != INVALID_HANDLE_VALUE &&
      DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()),
                      nullptr, 0, &returned, nullptr);
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (!made) RemoveDirectoryW(at.c_str());
  return made;
}

// Makes a symbolic link or junction where this system can; Wine 8 makes neither (its
// CreateSymbolicLinkW succeeds without making anything, and it refuses to set a junction).
bool make_link(LinkKind kind, const fs::path& at, const fs::path& target) {
  if (kind == LinkKind::junction) return make_junction(at, target);
  using CreateLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
  const auto create = reinterpret_cast<CreateLink>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
  const DWORD flags = kind == LinkKind::folder_link ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  // A link that the system made but does not report as one would prove nothing.
  if (create == nullptr || !create(at.c_str(), target.c_str(), flags)) return false;
  const DWORD attributes = GetFileAttributesW(at.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Links are never followed out of the folder: not as the file's own name, and not as the folder
// or a folder on the way to it; neither the link nor what it leads to changes.
TEST(Win32Writer, NeverFollowsALinkOrJunction) {
  struct Row {
    const char* name;
    LinkKind kind;
    const char* link;     // made in the test's folder, to "elsewhere"
    const char* fixed;    // the file to fix, under the test's folder
    int folder_error;     // of the folder to fix
    bool names_the_link;  // the refusal names the link on the way
  };
  const Row rows[] = {
      {"the file's own name", LinkKind::file_link, "q.txt", "q.txt", 0, false},
      {"the folder, a symbolic link", LinkKind::folder_link, "linked", "linked/q.txt", ELOOP,
       false},
      {"the folder, a junction", LinkKind::junction, "linked", "linked/q.txt", ELOOP, false},
      {"a folder on the way, a symbolic link", LinkKind::folder_link, "linked", "linked/sub/q.txt",
       ELOOP, true},
      {"a folder on the way, a junction", LinkKind::junction, "linked", "linked/sub/q.txt", ELOOP,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string target = folder.write("elsewhere/sub/q.txt", "old");
    folder.write("elsewhere/q.txt", "old");
    const fs::path elsewhere = folder.path() / "elsewhere";
    const fs::path link_target = row.kind == LinkKind::file_link ? elsewhere / "q.txt" : elsewhere;
    if (!make_link(row.kind, folder.path() / row.link, link_target)) {
      std::cout << "this system makes no such link: " << row.name << " not tested\n";
      continue;
    }
    const PlaceOfFile place = place_of(folder_of(folder) + "/" + row.fixed);
    FolderToFix opened(writer, place.folder);
    EXPECT_EQ(opened.error(), row.folder_error);
    EXPECT_EQ(!opened.refused_link().empty(), row.names_the_link) << opened.refused_link();
    if (opened.error() == 0) {
      const HeldFile held = opened.read(place.name);
      EXPECT_TRUE(held.bytes.empty());
      EXPECT_FALSE(opened.replace(held, "new", Backup::keep).ok());
    }
    // Written through the link's name, the new file takes the name, never what it leads to.
    create_file(writer, folder_of(folder) + "/" + row.fixed, "new", Overwrite::yes);
    EXPECT_EQ(testing::file_bytes(target), "old");
    EXPECT_EQ(testing::file_bytes(testing::path_bytes(elsewhere / "q.txt")), "old");
    EXPECT_EQ(names_in(elsewhere), (std::set<std::string>{"q.txt", "sub"}));
  }
}

// A temporary file that an earlier run left an hour or more ago goes; a young one may be another
// run's, still writing, and stays.
TEST(Win32Writer, RemovesOldLeftOverTemporariesOnly) {
  TempFolder folder;
  const std::string old_left_over = slashed(folder.write(".quiz-write-OLD123", "half"));
  folder.write(".quiz-write-new456", "another run's");
  Times times = times_of(old_left_over);
  times.written = time_of(ticks(times.written) - 10'000'000ULL * 7200);
  set_times(old_left_over, times);
  {
    BatchWrite batch(writer, folder_of(folder), Overwrite::no);
    ASSERT_TRUE(batch.stage("question").ok());
    ASSERT_TRUE(batch.flush().ok());
    ASSERT_TRUE(batch.place(0, "q.txt").ok());
    ASSERT_TRUE(batch.finish().ok());
  }
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{".quiz-write-new456", "q.txt"}));
  EXPECT_EQ(testing::file_bytes(folder.path_of("q.txt")), "question");
}

// A step that fails (a full disk, a pulled stick, a read-only medium) leaves the old file whole
// and nothing beside it, and the failure names its step and cause.
TEST(Win32Writer, AFailingStepLeavesTheOldFileWhole) {
  struct Row {
    const char* name;
    WriteStep step;
    int error;
    WriteFailure failure;
  };
  const Row rows[] = {
      {"a full disk while writing", WriteStep::write, ENOSPC, WriteFailure::write},
      {"a stick pulled while flushing", WriteStep::sync_file, EIO, WriteFailure::flush},
      {"a read-only medium at the rename", WriteStep::rename, EROFS, WriteFailure::rename},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = slashed(folder.write("q.txt", "old"));
    FailingFileWriter failing;
    failing.fail(row.step, row.error);
    const WriteResult result = replace_in_place(failing, path, "new", Backup::none);
    EXPECT_EQ(result.failure, row.failure);
    EXPECT_EQ(result.error, row.error);
    EXPECT_EQ(testing::file_bytes(path), "old");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"q.txt"});
  }
}

// Windows cannot swap two names either: the old file moves to a backup name first. A fix killed at
// any step leaves what the next run puts right, so that the name holds the old or the new bytes
// whole, and no note or backup of the fix's stays.
TEST(Win32Writer, TheNextRunPutsRightAKilledFix) {
  int steps = 0;
  for (int call = 1;; ++call) {
    SCOPED_TRACE("killed at step " + std::to_string(call));
    TempFolder folder;
    const std::string path = slashed(folder.write("q.txt", "old"));
    FailingFileWriter killed;
    killed.kill_at(call);
    replace_in_place(killed, path, "new", Backup::none);
    if (!killed.killed()) break;
    ++steps;
    FolderToFix next(writer, folder_of(folder));
    for (const InterruptedWrite& done : next.finish_interrupted()) {
      EXPECT_NE(done.outcome, Interrupted::not_put_right);
    }
    const std::string bytes = testing::file_bytes(path);
    EXPECT_TRUE(bytes == "old" || bytes == "new") << bytes;
    for (const std::string& name : names_in(folder.path())) {
      EXPECT_TRUE(name == "q.txt" || is_temporary_name(name)) << name;
    }
  }
  EXPECT_GT(steps, 10);
}

// Names that Windows takes for a device, changes or cuts, and paths past its length limit, are
// refused as invalid (quiz-import then names the question otherwise), and nothing is made.
TEST(Win32Writer, RefusesNamesWindowsWouldNotKeep) {
  struct Row {
    std::string name;
    int error;
  };
  const Row rows[] = {
      {"CON", EINVAL},      {"con.txt", EINVAL},
      {"Lpt1.csv", EINVAL}, {"nul .txt", EINVAL},
      {"COM9", EINVAL},     {"q.", EINVAL},
      {"q ", EINVAL},       {"a:stream.txt", EINVAL},
      {"a?.txt", EINVAL},   {std::string(255, 'x'), ENAMETOOLONG},
  };
  TempFolder folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WriteResult result =
        create_file(writer, folder_of(folder) + "/" + row.name, "question", Overwrite::no);
    EXPECT_EQ(result.error, row.error);
    EXPECT_TRUE(names_in(folder.path()).empty());
  }
  EXPECT_TRUE(create_file(writer, folder_of(folder) + "/COM10.txt", "a", Overwrite::no).ok());
}

// "C:" alone names the drive's current folder to Windows; to the writer, as in a path "C:/q.txt"
// whose folder it is, the drive's root, where Windows itself lives.
TEST(Win32Writer, ADriveAloneIsItsRoot) {
  TempFolder folder;
  const fs::path was = fs::current_path();
  fs::current_path(folder.path());
  const std::string drive = folder_of(folder).substr(0, 2);
  const FileWriter::Opened opened = writer.open_folder(drive, FolderLink::refuse);
  fs::current_path(was);
  ASSERT_EQ(opened.error, 0);
  int error = 0;
  const std::optional<FileStatus> windows = writer.status_at(opened.handle, "windows", error);
  writer.close(opened.handle);
  EXPECT_TRUE(windows.has_value()) << error;
}

}  // namespace
}  // namespace quiz::question_files
