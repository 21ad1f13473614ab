#pragma once
// The exit code of a fatal run-time error as the death tests see it from the parent process.

#include "support/fatal_error.h"

namespace quiz::testing {

// All 32 bits on Windows; POSIX keeps only the low 8 bits.
#ifdef _WIN32
inline constexpr int kSeenFatalExitCode = kFatalErrorExitCode;
#else
inline constexpr int kSeenFatalExitCode = 255;
#endif

}  // namespace quiz::testing
