# A throwaway Wine prefix, in a temporary folder of its own that also holds HOME; the folder is
# removed at exit, so nothing is written outside it. Meant to be sourced.
#
#   open_wine_prefix       makes the folder ($wine_work) and exports what points Wine at it
#   prepare_wine_prefix    makes the prefix and applies wine-settings.reg (on a display)
#   windows_path PATH      PATH under Wine's drive Z:, which is the Unix root
wine_settings=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-settings.reg

open_wine_prefix() {
  wine_work=$(mktemp -d)
  export WINEPREFIX=$wine_work/prefix HOME=$wine_work/home WINEDEBUG=-all
  # No Mono, no Gecko, no menu entries: nothing to download, nothing written outside the prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  mkdir -p "$HOME"
  trap close_wine_prefix EXIT
}

close_wine_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$wine_work"
}

prepare_wine_prefix() {
  wineboot -i >/dev/null 2>&1
  wine regedit /S "$(windows_path "$wine_settings")"
  wineserver -w
}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
