#pragma once
// The file services on Windows, through the wide-character calls. Paths cross this interface as
// UTF-8 and become UTF-16 at each call, so every name the file system holds can be reached; a
// name that is not valid UTF-16 (a surrogate without its partner) cannot and is not listed.
//
// A file is opened for reading and shared with readers only: while another program holds it open
// for writing, it is not read (ReadResult::in_use).

#include "question_bank/file_services.h"

namespace quiz {

class Win32FileServices final : public FileServices {
 public:
  // The folder of quiz.exe, up to its last backslash: "C:" alone for a program in a drive's root.
  Path run_directory() const override;
  // The files (not folders) of `folder` whose names end in ".txt" in any letter case; hidden,
  // system and read-only files count like any other.
  FolderListing list_question_files(const Path& folder) const override;
  ReadResult read_file(const Path& path, ReadSink& sink) const override;
  // Reads a file that the caller has opened for reading (a HANDLE) as read_file does.
  ReadResult read_open_file(void* file, ReadSink& sink) const;
  void change_directory(const Path& folder) const override;
};

}  // namespace quiz
