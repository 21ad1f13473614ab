#!/usr/bin/env bash
# The Debian package on a bare system. Builds the package in BUILD_ROOT, a throwaway Debian root
# that holds a clone of this repository (scripts/test-fresh makes one), and checks it there with
# lintian: no error and no warning. Then makes a second, bare root of the same release, installs
# the package into it with apt-get and without recommended packages, so that the package's
# Depends alone must bring everything the quiz needs, and starts the installed quiz on the X
# server of BUILD_ROOT before any test tool is installed beside it: its window must appear at its
# size and close with exit status 0 on Esc. After that it installs the test tools into the second
# root and, from another folder than /usr/lib/quiz, answers a sample question through the screen
# reader interface and reads the history line back, shows both manual pages, and removes the
# package again. The machine it runs on is not changed: the second root is deleted at the end.
#
# usage: sudo tests/install/deb_package_test.sh BUILD_ROOT [SOURCE_IN_BUILD_ROOT]
# (SOURCE_IN_BUILD_ROOT defaults to /root/quiz.) The second root is made beside BUILD_ROOT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/fresh-root.sh"

build_root=$(realpath "${1:?usage: deb_package_test.sh BUILD_ROOT [SOURCE_IN_BUILD_ROOT]}")
source_dir=${2:-/root/quiz}
suite=$(. "$build_root/etc/os-release" && echo "$VERSION_CODENAME")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== package test ($suite): $*"; }
in_build() { fresh_root_run "$build_root" "$@"; }

step "building the package"
in_build bash -c "cd '$source_dir' && scripts/install-deps package && cmake --workflow --preset package" \
  >"$build_root/package.log" 2>&1 || {
  tail -n 40 "$build_root/package.log" >&2
  fail "building the package failed"
}
package=$(cd "$build_root$source_dir/build/package" && ls quiz_*.deb)

step "lintian $package"
echo "Depends: $(in_build dpkg-deb --field "$source_dir/build/package/$package" Depends)"
# Every tag is shown, down to the pedantic ones; errors and warnings fail the test.
in_build lintian --display-info --pedantic --fail-on error,warning \
  "$source_dir/build/package/$package" || fail "lintian finds errors or warnings in $package"

step "installing $package on a bare $suite"
install_root=$(mktemp -d "$(dirname "$build_root")/quiz-package-$suite.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  fresh_root_remove "$install_root"
}
trap cleanup EXIT
fresh_root_create "$install_root" "$suite"
in_bare() { fresh_root_run "$install_root" "$@"; }
cp "$build_root$source_dir/build/package/$package" "$install_root/tmp/"
in_bare bash -c "cd /tmp && apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends ./$package" >"$install_root/tmp/apt.log" 2>&1 || {
  cat "$install_root/tmp/apt.log" >&2
  fail "apt-get install ./$package failed"
}

for program in quiz quiz-check quiz-import; do
  [ -x "$install_root/usr/lib/quiz/$program" ] || fail "/usr/lib/quiz does not hold $program"
done
[ -d "$install_root/usr/lib/quiz/文本" ] || fail "/usr/lib/quiz does not hold 文本"
for program in quiz quiz-check quiz-import; do
  [ "$(readlink "$install_root/usr/bin/$program")" = "../lib/quiz/$program" ] ||
    fail "/usr/bin/$program is no link to ../lib/quiz/$program"
done
in_bare bash -c 'cd / && quiz-check' >/dev/null || fail "the installed quiz-check finds fault with the installed 文本"

# The X server and the tools that watch the window run in the build root; the quiz reaches the
# server through its abstract socket, which the two roots share. So the bare root holds nothing
# but the package and what its Depends brought in when the quiz starts there.
step "starting the installed quiz on a display of the build root"
# The display's number and the server's process, written by the build root's shell once Xvfb
# listens.
rm -f "$build_root/tmp/quiz-xvfb"
in_build bash -c "cd '$source_dir' && source scripts/virtual-display.sh &&
  start_virtual_display 1280x1024x24 /tmp/quiz-xvfb.log &&
  echo \"\$DISPLAY \$virtual_display_server\" >/tmp/quiz-xvfb && wait" >/dev/null 2>&1 &
for _ in $(seq 100); do
  [ -s "$build_root/tmp/quiz-xvfb" ] && break
  sleep 0.1
done
read -r display server <"$build_root/tmp/quiz-xvfb" || fail "Xvfb did not start in the build root"
in_display() { in_build env DISPLAY="$display" "$@"; }
# The job's status is the quiz's: chroot, env and bash each hand the process on to the next.
in_bare env DISPLAY="$display" bash -c 'cd / && exec /usr/bin/quiz' &
quiz_job=$!
window=$(in_display timeout 20 xdotool search --sync --onlyvisible --classname quiz | head -n1) || true
[ -n "$window" ] || fail "no window of the installed quiz appeared: the Depends miss something it needs"
info=$(in_display xwininfo -id "$window")
grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Width: 778' <<<"$info" &&
  grep -q 'Height: 401' <<<"$info" || fail "the window is not shown at 778 × 401: $info"
sleep 0.5
in_display xdotool key Escape
timeout 10 tail --pid="$quiz_job" -f /dev/null || fail "Esc did not close the installed quiz"
status=0
wait "$quiz_job" || status=$?
[ "$status" -eq 0 ] || fail "the installed quiz exited with status $status after Esc"
kill "$server"
server=
echo "its window appeared at 778 × 401 and Esc closed it with exit status 0"

step "answering a question and reading the manual pages"
in_bare bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  man-db xvfb xauth dbus-daemon at-spi2-core python3-pyatspi' >/dev/null 2>&1 ||
  fail "installing the test tools into the bare root failed"
# The screen reader check with the display scripts it uses, in their places.
mkdir -p "$install_root/tmp/check/tests"
cp -r "$here/../accessibility" "$install_root/tmp/check/tests/"
cp -r "$here/../../scripts" "$install_root/tmp/check/"
in_bare bash -c 'cd /tmp && /tmp/check/tests/accessibility/atspi_test.sh /usr/bin/quiz' ||
  fail "answering a question in the installed quiz failed"
warnings=$install_root/tmp/man.warnings
for page in quiz quiz-check quiz-import; do
  text=$(in_bare env MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>"$warnings") ||
    fail "man -l $page.1.gz failed: $(cat "$warnings")"
  [ ! -s "$warnings" ] || fail "man warns about $page(1): $(cat "$warnings")"
  grep -q '^EXIT STATUS$' <<<"$text" && grep -q '^SEE ALSO$' <<<"$text" && grep -q 文本 <<<"$text" ||
    fail "$page(1) has no EXIT STATUS or SEE ALSO, or does not show the folder 文本: $text"
done
in_bare man -P cat quiz-check 2>/dev/null | grep -q -- '--help' || fail "man quiz-check does not show the page"
echo "the manual pages read without warnings; man quiz-check finds its page"

step "removing the package"
in_bare env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quiz >/dev/null ||
  fail "apt-get remove quiz failed"
[ -z "$(in_bare dpkg --audit)" ] || fail "dpkg --audit finds packages left half done"
[ ! -e "$install_root/usr/lib/quiz" ] && [ ! -e "$install_root/usr/bin/quiz" ] &&
  [ ! -e "$install_root/usr/share/man/man1/quiz.1.gz" ] || fail "removing the package left files behind"
trap - EXIT
cleanup || fail "could not remove the root $install_root"
echo "the package passed lintian, installed on a bare $suite, ran, and was removed again"
