#pragma once
// The note a fix leaves in a folder for the moment a file's name is between two files. Where a
// file system cannot exchange two names in one step (exFAT and NTFS through FUSE, and Windows),
// the old file moves to a backup name before the new one, whole on the disk under a temporary
// name, takes the name. A run killed between those two renames leaves the name empty. The note,
// on the disk before the first rename and removed once the name holds a whole file again, says
// which backup holds the old bytes and which temporary file the new ones, with the size and a
// checksum of each: so the next run recognises them, and nothing else, and puts the name right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiz::question_files {

inline constexpr std::string_view kNotePrefix = ".quiz-note-";

// What tells a file's bytes from others: enough to recognise a file this run wrote, not proof
// against files made to look alike (those could be written under the name directly anyway).
struct ContentPrint {
  std::uint64_t size{};
  std::uint64_t checksum{};  // 64-bit FNV-1a
  bool operator==(const ContentPrint&) const = default;
};
ContentPrint content_print(std::string_view bytes);

struct ReplaceNote {
  std::string name;       // the file being replaced
  std::string aside;      // the backup name its old bytes move to
  std::string temporary;  // the new file, until it takes the name
  ContentPrint original{};
  ContentPrint replacement{};
};

std::string note_text(const ReplaceNote& note);
// The note in `text`; nothing when the text is not a whole note, or names a file outside its
// folder or of another kind than a fix makes (the aside a backup name of `name`, the temporary
// one of the writer's temporary names).
std::optional<ReplaceNote> read_note(std::string_view text);

}  // namespace quiz::question_files
