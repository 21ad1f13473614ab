#include "tests/missing_converter.h"

#include <dlfcn.h>
#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace quiz::testing {
namespace {

std::atomic<bool> converters_missing{false};

}  // namespace

void pretend_converters_missing() { converters_missing = true; }

}  // namespace quiz::testing

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  if (quiz::testing::converters_missing) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  using IconvOpen = iconv_t (*)(const char*, const char*);
  static const auto system_iconv_open = reinterpret_cast<IconvOpen>(dlsym(RTLD_NEXT, "iconv_open"));
  return system_iconv_open(to, from);
}
