#pragma once
// The words that quiz-check --fix and quiz-import share: why bytes were not read as text, which
// encoding they were read in, and why a file could not be written.

#include <string>

#include "quiz_check/fix_file.h"
#include "quiz_check/messages.h"
#include "quiz_check/repair.h"
#include "quiz_check/safe_write.h"

namespace quiz::check {

std::string describe(DecodeRefusal refusal, Language language);
std::string encoding_name(SourceEncoding encoding);
// "cannot ... `path`: <the system's reason>"
std::string describe(const WriteResult& result, const std::string& path, Language language);

// "fixed:" or, for a dry run, "would fix:".
std::string fixed_label(FixMode mode, Language language);
// What a fix changed (or would change), or why it could not be made.
std::string describe(const FixOutcome& outcome, const std::string& path, Language language);

}  // namespace quiz::check
