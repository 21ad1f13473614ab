#pragma once
// The POSIX file services' system calls as the system makes them, except where a test says
// otherwise: reading a folder fails after a given number of entries, as a disk or a share that
// fails part-way does, and every file can be made to look as if another file system held it and
// answered a read lease as that file system does. No real folder or file here can do either on
// cue. Give it to PosixFileServices.

#include <cerrno>
#include <map>
#include <optional>

#include "question_bank/system_calls_posix.h"

namespace quiz::testing {

class FailingSystemCalls final : public PosixSystemCalls {
 public:
  // Every folder read fails with `error` once `entries` of its entries ("." and ".." among them)
  // have been read; at its first call when `entries` is 0.
  void fail_folder_reads(int entries, int error = EIO) {
    entries_before_failure_ = entries;
    folder_error_ = error;
  }
  // Every file looks as if the file system with the magic number `type` held it, and a read
  // lease on it is refused with `refusal` (0: granted).
  void answer_as_file_system(long type, int refusal) {
    file_system_type_ = type;
    lease_refusal_ = refusal;
  }

  const dirent* next_entry(DIR* folder, int& error) const override {
    int& read = entries_read_[folder];
    if (entries_before_failure_ && read == *entries_before_failure_) {
      entries_read_.erase(folder);
      error = folder_error_;
      return nullptr;
    }
    const dirent* entry = PosixSystemCalls::next_entry(folder, error);
    if (entry != nullptr) {
      ++read;
    } else {
      entries_read_.erase(folder);  // its handle may be reused for the next folder read
    }
    return entry;
  }
  int set_lease(int file, int lease_type) const override {
    return lease_refusal_ ? *lease_refusal_ : PosixSystemCalls::set_lease(file, lease_type);
  }
  long file_system_type(int file) const override {
    return file_system_type_ ? *file_system_type_ : PosixSystemCalls::file_system_type(file);
  }

 private:
  std::optional<int> entries_before_failure_{};
  int folder_error_{};
  std::optional<long> file_system_type_{};
  std::optional<int> lease_refusal_{};
  mutable std::map<DIR*, int> entries_read_{};  // by folder read under way
};

}  // namespace quiz::testing
