#pragma once
// Owners of the window's GDI and USER handles: each is released when its owner goes.

#include <windows.h>
// After windows.h, which it needs.
#include <uxtheme.h>

#include "support/unique_handle.h"

namespace quiz_win32 {

struct FontTraits {
  using Handle = HFONT;
  static Handle none() { return nullptr; }
  static void close(Handle font) { DeleteObject(font); }
};
using UniqueFont = quiz::UniqueHandle<FontTraits>;

struct IconTraits {
  using Handle = HICON;
  static Handle none() { return nullptr; }
  static void close(Handle icon) { DestroyIcon(icon); }
};
using UniqueIcon = quiz::UniqueHandle<IconTraits>;

struct ThemeTraits {
  using Handle = HTHEME;
  static Handle none() { return nullptr; }
  static void close(Handle theme) { CloseThemeData(theme); }
};
using UniqueTheme = quiz::UniqueHandle<ThemeTraits>;

// Selects an object into a device context for as long as it lives.
class SelectedObject final {
 public:
  SelectedObject(HDC context, HGDIOBJ object)
      : context_(context), previous_(SelectObject(context, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { SelectObject(context_, previous_); }

 private:
  HDC context_;
  HGDIOBJ previous_;
};

}  // namespace quiz_win32
