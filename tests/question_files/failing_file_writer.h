#pragma once
// A FileWriter that does every step on real files through the system's writer, except the one it is
// told to make fail: so a test sees on disk what a failure at that step leaves behind, as root
// or not, without depending on permissions or a full disk. It can also run an action just before
// a step, as another program changing the folder at that moment would, stand in for a file system
// that cannot exchange names, and stop doing anything from some step on, as a killed run does.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "question_files/file_writer.h"

namespace quiz::question_files {

enum class WriteStep {
  make_folder,
  open_folder,
  create_temporary,  // either kind of temporary file
  write,
  keep_owner,
  keep_attributes,
  copy_extended_attributes,
  sync_file,
  sync_folder,
  sync_file_system,
  close_file,
  rename,  // replace, place or exchange
  remove,
  lease,  // the look at the read lease; failing, it says the system cannot tell
  list_folder,
  new_file_attributes,  // cannot fail: only for `before`, to count the calls
};

class FailingFileWriter final : public FileWriter {
 public:
  enum class Repeat { once, from_then_on };
  // Makes the `occurrence`-th call of `step` fail with `error`, and with Repeat::from_then_on
  // every later one too. A failing write first writes half of its bytes, as a disk that fills up
  // part-way does.
  void fail(WriteStep step, int error, int occurrence = 1, Repeat repeat = Repeat::once) {
    step_ = step;
    error_ = error;
    calls_left_ = occurrence;
    repeat_ = repeat;
  }
  // Exchanging names fails with EINVAL, as on FAT, exFAT and NTFS through FUSE.
  void without_exchange() { exchange_error_ = EINVAL; }
  // From the `call`-th step on, counting every step but looks at files, nothing more is done:
  // each step fails with EIO and leaves the disk as it is, as if the run had been killed there.
  // An action before a step that calls kill_at(0) kills the run at that step.
  void kill_at(int call) { calls_until_killed_ = call; }
  bool killed() const { return calls_until_killed_ == 0; }
  // Runs `action` before every call of `step`.
  void before(WriteStep step, std::function<void()> action) {
    before_step_ = step;
    action_ = std::move(action);
  }

  int make_folder(const std::string& path) override {
    return failing(WriteStep::make_folder) ? error_ : real_.make_folder(path);
  }
  std::optional<FileStatus> status_at(Handle folder, const std::string& name, int& error) override {
    return real_.status_at(folder, name, error);
  }
  std::optional<FileStatus> status(Handle file, int& error) override {
    return real_.status(file, error);
  }
  std::vector<std::string> names_in(Handle folder, std::string_view prefix, int& error) override {
    if (!failing(WriteStep::list_folder)) return real_.names_in(folder, prefix, error);
    error = error_;
    return {};
  }
  std::optional<std::string> link_target(Handle folder, const std::string& name,
                                         int& error) override {
    return real_.link_target(folder, name, error);
  }
  FileAttributes new_file_attributes() override {
    failing(WriteStep::new_file_attributes);
    return real_.new_file_attributes();
  }
  Opened open_folder(const std::string& path, FolderLink link) override {
    return failing(WriteStep::open_folder) ? Opened{-1, error_} : real_.open_folder(path, link);
  }
  Opened open_file(Handle folder, const std::string& name) override {
    return real_.open_file(folder, name);
  }
  ReadResult read(Handle file, ReadSink& sink) override { return real_.read(file, sink); }
  Lease lease(Handle file, int& error) override {
    if (!failing(WriteStep::lease)) return real_.lease(file, error);
    error = error_;
    return Lease::unknown;
  }
  void release_lease(Handle file) override { real_.release_lease(file); }
  Temporary create_temporary(Handle folder) override {
    if (failing(WriteStep::create_temporary)) return {-1, {}, error_};
    return kept_open(real_.create_temporary(folder));
  }
  Temporary create_new_file_temporary(Handle folder) override {
    if (failing(WriteStep::create_temporary)) return {-1, {}, error_};
    return kept_open(real_.create_new_file_temporary(folder));
  }
  int write(Handle file, std::string_view bytes) override {
    if (!failing(WriteStep::write)) return real_.write(file, bytes);
    if (!killed()) real_.write(file, bytes.substr(0, bytes.size() / 2));
    return error_;
  }
  int keep_owner(Handle file, const FileAttributes& attributes) override {
    return failing(WriteStep::keep_owner) ? error_ : real_.keep_owner(file, attributes);
  }
  int keep_attributes(Handle file, const FileAttributes& attributes) override {
    return failing(WriteStep::keep_attributes) ? error_ : real_.keep_attributes(file, attributes);
  }
  int copy_extended_attributes(Handle from, Handle to) override {
    return failing(WriteStep::copy_extended_attributes) ? error_
                                                        : real_.copy_extended_attributes(from, to);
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
    const bool is_temporary = temporaries_.erase(handle) > 0;
    return is_temporary && failing(WriteStep::close_file) ? error_ : closed;
  }
  int replace(Handle folder, const std::string& from, const std::string& to) override {
    return failing(WriteStep::rename) ? error_ : real_.replace(folder, from, to);
  }
  int place(Handle folder, const std::string& from, const std::string& to) override {
    return failing(WriteStep::rename) ? error_ : real_.place(folder, from, to);
  }
  int exchange(Handle folder, const std::string& first, const std::string& second) override {
    if (failing(WriteStep::rename)) return error_;
    return exchange_error_ != 0 ? exchange_error_ : real_.exchange(folder, first, second);
  }
  int remove(Handle folder, const std::string& name) override {
    return failing(WriteStep::remove) ? error_ : real_.remove(folder, name);
  }

 private:
  bool failing(WriteStep step) {
    if (calls_until_killed_ && *calls_until_killed_ > 0) --*calls_until_killed_;
    if (!killed() && step == before_step_ && action_) action_();
    if (killed()) {
      error_ = EIO;
      return true;
    }
    if (step != step_ || calls_left_ == 0) return false;
    if (calls_left_ == 1 && repeat_ == Repeat::from_then_on) return true;
    return --calls_left_ == 0;
  }

  Temporary kept_open(Temporary made) {
    if (made.error == 0) temporaries_.insert(made.handle);
    return made;
  }

  SystemFileWriter real_;
  WriteStep step_{};
  int error_{};
  int calls_left_{};
  Repeat repeat_{Repeat::once};
  int exchange_error_{};
  std::optional<int> calls_until_killed_{};
  std::optional<WriteStep> before_step_{};
  std::function<void()> action_{};
  std::set<Handle> temporaries_{};  // open now: told apart from folders and read files
};

}  // namespace quiz::question_files
