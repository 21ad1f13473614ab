#pragma once
// Owns one handle of the operating system and closes it when it goes. `Traits` names the handle
// type, the value that means "no handle" and the call that closes one:
//
//   struct FileTraits {
//     using Handle = HANDLE;
//     static Handle none() { return INVALID_HANDLE_VALUE; }
//     static void close(Handle handle) { CloseHandle(handle); }
//   };
//
// The header itself needs no system header, so a platform file includes it with its own.

#include <utility>

namespace quiz {

template <typename Traits>
class UniqueHandle final {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::none(); }

  // Closes the handle held, if any, and holds `handle` instead.
  void reset(Handle handle = Traits::none()) {
    if (*this) Traits::close(handle_);
    handle_ = handle;
  }

  Handle release() { return std::exchange(handle_, Traits::none()); }

 private:
  Handle handle_{Traits::none()};
};

}  // namespace quiz
