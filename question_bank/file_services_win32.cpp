#include "question_bank/file_services_win32.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "question_bank/win32_handles.h"
#include "support/wide_string.h"

namespace quiz {
namespace {

constexpr std::wstring_view kQuestionExtension = L".txt";

// The file system matches "*.txt" against the short 8.3 names too, so "a.txt1" can come back
// through its short name "A~1.TXT". The long name must end in ".txt" itself.
bool has_question_extension(std::wstring_view name) {
  if (name.size() < kQuestionExtension.size()) return false;
  const std::wstring_view tail = name.substr(name.size() - kQuestionExtension.size());
  return CompareStringOrdinal(tail.data(), static_cast<int>(tail.size()), kQuestionExtension.data(),
                              static_cast<int>(kQuestionExtension.size()), TRUE) == CSTR_EQUAL;
}

bool is_question_file(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         has_question_extension(entry.cFileName);
}

// Why a folder could not be searched, told by what is at its path.
ListResult list_failure(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ListResult::missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ListResult::not_a_folder;
  return ListResult::cannot_open;
}

// Why a file could not be opened. Opening a folder as a file is refused as access denied.
ReadResult open_failure(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ReadResult::missing;
    case ERROR_SHARING_VIOLATION:
      return ReadResult::in_use;
    default:
      break;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return ReadResult::folder;
  }
  return ReadResult::cannot_open;
}

// Hands `size` bytes of `file` to `sink`, a piece at a time.
ReadResult read_pieces(HANDLE file, std::size_t size, ReadSink& sink) {
  // Small enough to stay in the cache between the read and its use.
  char piece[64 * 1024];
  std::size_t filled = 0;
  while (filled < size) {
    const auto wanted = static_cast<DWORD>(std::min(sizeof piece, size - filled));
    DWORD count = 0;
    if (!ReadFile(file, piece, wanted, &count, nullptr)) return ReadResult::read_failed;
    if (count == 0) break;  // the file was cut short meanwhile
    sink.take(std::string_view(piece, count));
    filled += count;
  }
  return ReadResult::complete;
}

}  // namespace

Path Win32FileServices::run_directory() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
  const std::size_t last_separator = path.find_last_of(L"\\/");
  if (last_separator != std::wstring::npos) path.resize(last_separator);
  return Path{utf8_from_utf16(path).value_or(std::string{})};
}

FolderListing Win32FileServices::list_question_files(const Path& folder) const {
  const std::wstring wide_folder = utf16_from_utf8(folder.native());
  const std::wstring pattern = wide_folder + L"\\*" + std::wstring(kQuestionExtension);
  WIN32_FIND_DATAW entry{};
  UniqueSearch search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};  // a folder without question files
    return {list_failure(wide_folder)};
  }
  FolderListing listing;
  do {
    if (!is_question_file(entry)) continue;
    if (std::optional<std::string> name = utf8_from_utf16(entry.cFileName)) {
      listing.names.append(Path{*name});
    }
  } while (FindNextFileW(search.get(), &entry));
  // The names read so far are not the folder's: given as they are, its other files would
  // silently never be drawn.
  if (GetLastError() != ERROR_NO_MORE_FILES) return {ListResult::read_failed};
  return listing;
}

ReadResult Win32FileServices::read_file(const Path& path, ReadSink& sink) const {
  if (path.empty()) return ReadResult::missing;
  const std::wstring wide_path = utf16_from_utf8(path.native());
  UniqueFile file(CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return open_failure(GetLastError(), wide_path);
  return read_open_file(file.get(), sink);
}

ReadResult Win32FileServices::read_open_file(void* file, ReadSink& sink) const {
  // A console, a printer or a pipe (CON.txt names the console on older Windows) is no file.
  if (GetFileType(file) != FILE_TYPE_DISK) return ReadResult::not_regular;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return ReadResult::cannot_open;
  if (size.QuadPart > kLargestQuestionFile) return ReadResult::too_large;
  // The size the file had when it was opened: a file that keeps growing cannot keep the quiz
  // reading forever.
  const auto expected = static_cast<std::size_t>(size.QuadPart);
  sink.expect(expected);
  return read_pieces(file, expected, sink);
}

void Win32FileServices::change_directory(const Path& folder) const {
  std::wstring wide_folder = utf16_from_utf8(folder.native());
  // "C:" alone would name the drive's current folder, not its root.
  if (wide_folder.size() == 2 && wide_folder[1] == L':') wide_folder += L'\\';
  SetCurrentDirectoryW(wide_folder.c_str());
}

}  // namespace quiz
