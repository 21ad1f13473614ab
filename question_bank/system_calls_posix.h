#pragma once
// The system calls of the POSIX file services whose outcomes no real file here can show on cue:
// reading a folder's next entry (an I/O error part-way through a folder), taking a read lease,
// and telling which file system holds a file (a network share). PosixFileServices makes them
// through this interface, and a test gives it one that fails or answers as another system would.

#include <dirent.h>

namespace quiz {

class PosixSystemCalls {
 public:
  virtual ~PosixSystemCalls() = default;
  // readdir: the folder's next entry; null at the end (error 0) or when reading fails (error set
  // to the errno of the failure).
  virtual const dirent* next_entry(DIR* folder, int& error) const;
  // fcntl(F_SETLEASE): 0, or the errno of the refusal.
  virtual int set_lease(int file, int lease_type) const;
  // fstatfs: the magic number of the file system that holds `file` (f_type), or 0 when it cannot
  // be told.
  virtual long file_system_type(int file) const;
};

// The calls as the system makes them.
const PosixSystemCalls& system_calls();

}  // namespace quiz
