#include <windows.h>

#include "support/clock.h"

namespace quiz {

// Milliseconds since Windows started, wrapping after 49.7 days: exactly the 32-bit tick count.
std::uint32_t MonotonicClock::tick_count() { return GetTickCount(); }

}  // namespace quiz
