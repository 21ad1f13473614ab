#pragma once
// A FileWriter that does every step on real files through PosixFileWriter, except the one it is
// told to make fail: so a test sees on disk what a failure at that step leaves behind, as root
// or not, without depending on permissions or a full disk.

#include <set>
#include <string>
#include <string_view>

#include "question_files/file_writer.h"

namespace quiz::question_files {

enum class WriteStep {
  make_folder,
  open_folder,
  create_temporary,
  write,
  keep_attributes,
  sync_file,
  sync_folder,
  sync_file_system,
  close_file,
  rename,  // replace or place
};

class FailingFileWriter final : public FileWriter {
 public:
  // Makes the `occurrence`-th call of `step` fail with `error`. A failing write first writes half
  // of its bytes, as a disk that fills up part-way does.
  void fail(WriteStep step, int error, int occurrence = 1) {
    step_ = step;
    error_ = error;
    calls_left_ = occurrence;
  }

  int make_folder(const std::string& path) override {
    return failing(WriteStep::make_folder) ? error_ : real_.make_folder(path);
  }
  std::optional<std::string> resolve(const std::string& path, int& error) override {
    return real_.resolve(path, error);
  }
  std::optional<FileAttributes> attributes(Handle folder, const std::string& name,
                                           int& error) override {
    return real_.attributes(folder, name, error);
  }
  FileAttributes new_file_attributes() override { return real_.new_file_attributes(); }
  Opened open_folder(const std::string& path) override {
    if (failing(WriteStep::open_folder)) return {-1, error_};
    const Opened opened = real_.open_folder(path);
    if (opened.error == 0) folders_.insert(opened.handle);
    return opened;
  }
  Temporary create_temporary(Handle folder) override {
    if (failing(WriteStep::create_temporary)) return {-1, {}, error_};
    return real_.create_temporary(folder);
  }
  int write(Handle file, std::string_view bytes) override {
    if (!failing(WriteStep::write)) return real_.write(file, bytes);
    real_.write(file, bytes.substr(0, bytes.size() / 2));
    return error_;
  }
  int keep_attributes(Handle file, const FileAttributes& attributes) override {
    return failing(WriteStep::keep_attributes) ? error_ : real_.keep_attributes(file, attributes);
  }
  int sync_file(Handle file) override {
    return failing(WriteStep::sync_file) ? error_ : real_.sync_file(file);
  }
  int sync_folder(Handle folder) override {
    return failing(WriteStep::sync_folder) ? error_ : real_.sync_folder(folder);
  }
  int sync_file_system(Handle folder) override {
    return failing(WriteStep::sync_file_system) ? error_ : real_.sync_file_system(folder);
  }
  int close(Handle handle) override {
    const int closed = real_.close(handle);  // a failing close still releases the file
    const bool is_folder = folders_.erase(handle) > 0;
    return !is_folder && failing(WriteStep::close_file) ? error_ : closed;
  }
  int replace(Handle folder, const std::string& from, const std::string& to) override {
    return failing(WriteStep::rename) ? error_ : real_.replace(folder, from, to);
  }
  int place(Handle folder, const std::string& from, const std::string& to) override {
    return failing(WriteStep::rename) ? error_ : real_.place(folder, from, to);
  }
  int remove(Handle folder, const std::string& name) override { return real_.remove(folder, name); }

 private:
  bool failing(WriteStep step) {
    if (step != step_ || calls_left_ == 0) return false;
    return --calls_left_ == 0;
  }

  PosixFileWriter real_;
  WriteStep step_{};
  int error_{};
  int calls_left_{};
  std::set<Handle> folders_{};  // open now: told apart from files when they are closed
};

}  // namespace quiz::question_files
