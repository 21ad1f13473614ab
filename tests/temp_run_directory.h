#pragma once
// The real file services over a temporary run directory; start-up really changes into it.
// Only the run directory is moved, and `before_read` lets a test change the question folder
// between the listing and the read, which no real folder can be made to do on cue. Every read
// and listing is the program's own, made by the system's file services or by those given (the
// program's own over system calls that fail on cue).

#include <functional>
#include <string>
#include <string_view>

#include "question_bank/file_services.h"
#include "tests/system_file_services.h"
#include "tests/temp_folder.h"

namespace quiz::testing {

class TempRunDirectory final : public FileServices {
 public:
  TempRunDirectory() : system_(own_system_) {}
  explicit TempRunDirectory(const FileServices& system) : system_(system) {}

  Path run_directory() const override { return Path{path_bytes(folder.path())}; }
  FolderListing list_question_files(const Path& folder) const override {
    return system_.list_question_files(folder);
  }
  ReadResult read_file(const Path& path, ReadSink& sink) const override {
    if (before_read) before_read(path.native());
    return system_.read_file(path, sink);
  }
  void change_directory(const Path& folder) const override { system_.change_directory(folder); }

  // The question folder 文本 of this run directory.
  std::string question_folder() const { return quiz::question_folder(run_directory()).native(); }

  std::string add_question(const std::string& name, std::string_view bytes) const {
    return folder.write("文本/" + name, bytes);
  }

  TempFolder folder;
  std::function<void(const std::string&)> before_read;

 private:
  SystemFileServices own_system_;
  const FileServices& system_;
};

}  // namespace quiz::testing
