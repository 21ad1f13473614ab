# A throwaway Wine prefix, in a temporary folder of its own that also holds HOME; the folder is
# removed at exit, so nothing is written outside it. Meant to be sourced.
#
#   open_wine_prefix       makes the folder ($wine_work) and exports what points Wine at it;
#                          `wine` and Wine's tools (wineboot, winepath) then start programs with
#                          the 64-bit loader (wine64 beside this file), 32-bit ones included
#   prepare_wine_prefix [VERSION]
#                          makes the prefix and applies wine-settings.reg (on a display); with
#                          VERSION (win7, win10), the prefix reports that Windows to programs
#   windows_path PATH      PATH under Wine's drive Z:, which is the Unix root
wine_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_settings=$wine_tests/wine-settings.reg

open_wine_prefix() {
  wine_work=$(mktemp -d)
  export WINEPREFIX=$wine_work/prefix HOME=$wine_work/home WINEDEBUG=-all
  # No Mono, no Gecko, no menu entries: nothing to download, nothing written outside the prefix;
  # no Internet Explorer registering itself, one 32-bit process less where qemu runs them.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,iexplore.exe="
  # Where qemu runs 32-bit programs (scripts/install-deps windows32), it must leave the whole
  # 32-bit address space to them: Wine maps its shared user data at 0x7ffe0000, which qemu's
  # default reservation leaves out on some builds, and every 32-bit start then fails with
  # "failed to map the shared user data". Where the kernel runs them, nothing reads this.
  export QEMU_RESERVED_VA=0xffff0000
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  mkdir -p "$HOME" "$wine_work/bin"
  # Wine's tools are scripts that start `wine-stable`.
  ln -s "$wine_tests/wine64" "$wine_work/bin/wine"
  ln -s "$wine_tests/wine64" "$wine_work/bin/wine-stable"
  export PATH=$wine_work/bin:$PATH
  trap close_wine_prefix EXIT
}

close_wine_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$wine_work"
}

prepare_wine_prefix() {
  local version=${1:-}
  wineboot -i >/dev/null 2>&1
  # Wine draws the buttons of title bars with its own Marlett (Debian's fonts-wine), but finds
  # fonts only in the prefix's Fonts folder and through fontconfig; without it they read "0 1 r".
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  local settings=$wine_work/settings.reg
  { printf '\xff\xfe' && iconv -f UTF-8 -t UTF-16LE "$wine_settings"; } >"$settings"
  wine regedit /S "$(windows_path "$settings")"
  [ -z "$version" ] || wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null
  wineserver -w
}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
