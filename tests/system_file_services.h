#pragma once
// The file services of the system the tests run on, as the quiz of that system uses them.

#ifdef _WIN32
#include "question_bank/file_services_win32.h"
#else
#include "question_bank/file_services.h"
#endif

namespace quiz::testing {

#ifdef _WIN32
using SystemFileServices = Win32FileServices;
#else
using SystemFileServices = PosixFileServices;
#endif

}  // namespace quiz::testing
