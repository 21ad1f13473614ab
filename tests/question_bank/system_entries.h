#pragma once
// The entries of a folder that only one system can make (FIFOs and links on POSIX systems;
// file attributes, short names and devices on Windows), for the file services' tests, which
// meet them beside the files every system has.

#include <string>
#include <vector>

#include "question_bank/file_services.h"
#include "tests/temp_folder.h"

namespace quiz::testing {

struct SystemEntry {
  const char* name;
  bool listed;      // whether it is listed as a question file
  ReadResult read;  // reading it; a `complete` read gives "x"
};

// Makes this system's own entries in `folder`, and says how the file services see each.
std::vector<SystemEntry> make_system_entries(const TempFolder& folder);

}  // namespace quiz::testing
