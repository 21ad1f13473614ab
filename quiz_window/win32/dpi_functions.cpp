#include "quiz_window/win32/dpi_functions.h"

namespace quiz_win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// The per-scale functions of user32.dll, each null where the system lacks it.
struct DpiFunctions {
  GetDpiForWindowFunction get_dpi_for_window = nullptr;
  AdjustWindowRectExForDpiFunction adjust_window_rect_ex_for_dpi = nullptr;
  GetSystemMetricsForDpiFunction get_system_metrics_for_dpi = nullptr;
  SystemParametersInfoForDpiFunction system_parameters_info_for_dpi = nullptr;
};

bool newer_functions_turned_off() {
  wchar_t value[2]{};
  return GetEnvironmentVariableW(L"QUIZ_WITHOUT_DPI_FUNCTIONS", value, 2) == 1 && value[0] == L'1';
}

template <typename Function>
Function look_up(HMODULE library, const char* name) {
  // GetProcAddress returns every function as one type; the cast through the generic function
  // pointer type tells the compiler the real type is known.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

DpiFunctions look_up_dpi_functions() {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr || newer_functions_turned_off()) return {};
  return {look_up<GetDpiForWindowFunction>(user32, "GetDpiForWindow"),
          look_up<AdjustWindowRectExForDpiFunction>(user32, "AdjustWindowRectExForDpi"),
          look_up<GetSystemMetricsForDpiFunction>(user32, "GetSystemMetricsForDpi"),
          look_up<SystemParametersInfoForDpiFunction>(user32, "SystemParametersInfoForDpi")};
}

const DpiFunctions& dpi_functions() {
  static const DpiFunctions functions = look_up_dpi_functions();
  return functions;
}

// The scale every window of a system-aware program has: the screen's.
UINT system_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// A size the system gives at its own scale, at `dpi`.
int from_system_dpi(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(system_dpi()));
}

}  // namespace

UINT dpi_of_window(HWND window) {
  if (const auto function = dpi_functions().get_dpi_for_window) return function(window);
  return system_dpi();
}

SIZE frame_size_for_dpi(DWORD style, UINT dpi) {
  RECT frame{};
  if (const auto function = dpi_functions().adjust_window_rect_ex_for_dpi) {
    function(&frame, style, FALSE, 0, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
  }
  // The frame at the system's scale, with its title bar scaled to `dpi`. The title bar grows
  // with the scale of its font; the border of a fixed frame stays a few pixels wide at every
  // scale, so it is kept as the system draws it.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int title_bar = -frame.top - frame.bottom;
  return {frame.right - frame.left, 2 * frame.bottom + from_system_dpi(title_bar, dpi)};
}

int system_metric_for_dpi(int index, UINT dpi) {
  if (const auto function = dpi_functions().get_system_metrics_for_dpi) return function(index, dpi);
  return from_system_dpi(GetSystemMetrics(index), dpi);
}

bool message_font_for_dpi(LOGFONTW& font, UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (const auto function = dpi_functions().system_parameters_info_for_dpi) {
    if (!function(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return false;
    font = metrics.lfMessageFont;
    return true;
  }
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  font = metrics.lfMessageFont;
  font.lfHeight = from_system_dpi(font.lfHeight, dpi);
  return true;
}

}  // namespace quiz_win32
