#!/usr/bin/env bash
# The Debian package on a bare system. Builds the package in BUILD_ROOT, a throwaway Debian root
# that holds a clone of this repository (scripts/test-fresh makes one), and checks it there with
# lintian: no error and no warning. Then builds a next release there, with one sample changed and
# one added, in the clone itself, which it puts back afterwards. Then makes a second, bare root of
# the same release, installs the package into it with apt-get and without recommended packages,
# so that the package's Depends alone must bring everything the quiz needs, and starts the
# installed quiz on the X server of BUILD_ROOT before any test tool is installed beside it: its
# window must appear at its size and close with exit status 0 on Esc. After that it installs the
# test tools into the second root and, from another folder than /usr/lib/quiz, answers a sample
# question through the screen reader interface and reads the history line back, and shows both
# manual pages. The second root starts with the question folder of the packages up to 1.0.0, in
# which a teacher edited a sample and added a question; the first package is installed over it,
# the teacher edits a sample again, the next release is installed, the package is removed and at
# last purged: the teacher's edits and question must survive all four, the new sample must arrive
# and the changed one be updated. The machine it runs on is not changed: the second root is
# deleted at the end.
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
# A question file: the question, the options 甲 乙 丙 丁 and the answer.
question() { printf '%s\r\n' "$1" 甲 乙 丙 丁 "$2"; }

packages=$build_root$source_dir/build/package
# Builds the package of VERSION (any: *) and names its file in `package`.
build_package() {
  in_build bash -c "cd '$source_dir' && scripts/install-deps package && cmake --workflow --preset package" \
    >"$build_root/package.log" 2>&1 || {
    tail -n 40 "$build_root/package.log" >&2
    fail "building the package failed"
  }
  local built
  built=$(cd "$packages" && shopt -s nullglob && echo quiz_$1_*.deb)
  [[ "$built" =~ ^quiz_[^\ ]*\.deb$ ]] || fail "not one package quiz_$1_*.deb was made, but: $built"
  package=$built
}
lintian_clean() {
  step "lintian $package"
  # Every tag is shown, down to the pedantic ones; errors and warnings fail the test.
  in_build lintian --display-info --pedantic --fail-on error,warning \
    "$source_dir/build/package/$package" || fail "lintian finds errors or warnings in $package"
}

step "building the package"
build_package '*'
first_package=$package
echo "Depends: $(in_build dpkg-deb --field "$source_dir/build/package/$package" Depends)"
lintian_clean

# The next release, as the clone would be after one: a newer version with a changelog entry a day
# later, the first sample changed and a sample added. The clone is put back when it is packaged.
step "building a next release with a changed and a new sample"
clone=$build_root$source_dir
samples=$clone/sample/文本
version=$(in_build dpkg-deb --field "$source_dir/build/package/$first_package" Version)
next_version=${version%.*}.$((${version##*.} + 1))
changed_sample=$(cd "$samples" && ls -- *.txt | LC_ALL=C sort | head -n1)
new_sample=升级后新增.txt
teachers_sample=$(cd "$samples" && ls -- *.txt | LC_ALL=C sort | sed -n 2p)
edited_later=$(cd "$samples" && ls -- *.txt | LC_ALL=C sort | sed -n 3p)
trailer=$(grep -m1 '^ -- ' "$clone/packaging/changelog")
released=$(date -u -d "${trailer#*>  }" +%s)
{
  echo "quiz ($next_version) unstable; urgency=medium"
  echo
  echo "  * A sample question reworded and one added."
  echo
  echo "${trailer%%>  *}>  $(LC_ALL=C date -u -R -d "@$((released + 86400))")"
  echo
  cat "$clone/packaging/changelog"
} >"$clone/packaging/changelog.next"
mv "$clone/packaging/changelog.next" "$clone/packaging/changelog"
sed -i "s/^project(quiz VERSION $version /project(quiz VERSION $next_version /" "$clone/CMakeLists.txt"
question 升级后的题目 甲 >"$samples/$changed_sample"
question 新增的题目 乙 >"$samples/$new_sample"
build_package "$next_version"
in_build git -C "$source_dir" checkout --quiet -- .
in_build git -C "$source_dir" clean --quiet --force -- sample
next_package=$package
[ "$(in_build dpkg-deb --field "$source_dir/build/package/$next_package" Version)" = "$next_version" ] ||
  fail "the next release's package $next_package is not version $next_version"
lintian_clean
package=$first_package

step "making a bare $suite with the question folder of version $version and before"
install_root=$(mktemp -d "$(dirname "$build_root")/quiz-package-$suite.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  fresh_root_remove "$install_root"
}
trap cleanup EXIT
fresh_root_create "$install_root" "$suite"
in_bare() { fresh_root_run "$install_root" "$@"; }
questions=$install_root/etc/quiz/文本
# holds FILE QUESTION ANSWER WHAT: the file in /etc/quiz/文本 is that question, or WHAT failed.
holds() {
  cmp -s <(question "$2" "$3") "$questions/$1" || fail "$4: $1 holds $(cat "$questions/$1" 2>&1)"
}
teachers_files_kept() {
  holds "$teachers_sample" 老师改过的题目 丙 "the teacher's edit of a sample is lost $1"
  holds 老师的题目.txt 老师自己的题目 丁 "the teacher's own question is lost $1"
}
# Up to version $version the package put the samples as plain files in /usr/lib/quiz/文本; a
# package of that layout, with nothing else, stands for it. A teacher edits a sample there and
# adds a question.
old=$install_root/tmp/quiz-old
mkdir -p "$old/DEBIAN" "$old/usr/lib/quiz/文本"
cp "$samples"/* "$old/usr/lib/quiz/文本/"
(cd "$old" && md5sum usr/lib/quiz/文本/*) >"$old/DEBIAN/md5sums"
cat >"$old/DEBIAN/control" <<EOF
Package: quiz
Version: $version~old
Architecture: $(in_bare dpkg --print-architecture)
Maintainer: $(in_build dpkg-deb --field "$source_dir/build/package/$first_package" Maintainer)
Description: the question folder as the quiz's packages up to $version laid it out
EOF
in_bare dpkg-deb --root-owner-group --build /tmp/quiz-old /tmp/quiz-old.deb >/dev/null &&
  in_bare dpkg -i /tmp/quiz-old.deb >/dev/null || fail "installing a package of the old layout failed"
question 老师改过的题目 丙 >"$install_root/usr/lib/quiz/文本/$teachers_sample"
question 老师自己的题目 丁 >"$install_root/usr/lib/quiz/文本/老师的题目.txt"

step "installing $package over it"
cp "$packages/$first_package" "$packages/$next_package" "$install_root/tmp/"
in_bare bash -c "cd /tmp && apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends ./$package" >"$install_root/tmp/apt.log" 2>&1 </dev/null || {
  cat "$install_root/tmp/apt.log" >&2
  fail "apt-get install ./$package failed"
}

for program in quiz quiz-check quiz-import; do
  [ -x "$install_root/usr/lib/quiz/$program" ] || fail "/usr/lib/quiz does not hold $program"
done
# The question files are conffiles in /etc, and 文本 beside the programs leads there.
[ "$(readlink "$install_root/usr/lib/quiz/文本")" = /etc/quiz/文本 ] ||
  fail "/usr/lib/quiz/文本 is no link to /etc/quiz/文本"
conffiles=$(in_bare dpkg-query --showformat='${Conffiles}\n' --show quiz)
conffile() { grep -qF " $1 " <<<"$conffiles" || fail "$1 is not a conffile of the package: $conffiles"; }
for sample in "$samples"/*; do conffile "/etc/quiz/文本/${sample##*/}"; done
# Every file the package puts in /etc: lintian's own check cannot read the names below 文本.
while IFS= read -r path; do
  if [ -f "$install_root$path" ] && [ ! -L "$install_root$path" ]; then conffile "$path"; fi
done < <(in_bare dpkg -L quiz | grep '^/etc/')
# The teacher's files moved from the old folder; the new sample of the edited one lies beside it.
teachers_files_kept "on the move from /usr/lib/quiz/文本"
cmp -s "$samples/$teachers_sample" "$questions/$teachers_sample.dpkg-dist" ||
  fail "the new sample $teachers_sample is not kept beside the teacher's edit as .dpkg-dist"
[ ! -e "$install_root/usr/lib/quiz/文本.dpkg-teachers" ] || fail "the old folder was left aside"
echo "the teacher's edit and question moved from the old folder to /etc/quiz/文本"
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

step "upgrading to $next_package over the teacher's edits and question"
# Written through the folder the quiz reads, as a teacher would: inside the root, where the link
# leads to the root's /etc.
question 老师后来改的题目 乙 | in_bare tee "/usr/lib/quiz/文本/$edited_later" >/dev/null
in_bare bash -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends ./$next_package" >"$install_root/tmp/apt.log" 2>&1 </dev/null || {
  cat "$install_root/tmp/apt.log" >&2
  fail "apt-get install ./$next_package over $first_package failed"
}
[ "$(in_bare dpkg-query --showformat='${Version}' --show quiz)" = "$next_version" ] ||
  fail "the upgrade did not install version $next_version"
teachers_files_kept "on upgrade"
holds "$edited_later" 老师后来改的题目 乙 "the teacher's edit through /usr/lib/quiz/文本 is lost on upgrade"
holds "$new_sample" 新增的题目 乙 "the new sample did not arrive"
holds "$changed_sample" 升级后的题目 甲 "the changed sample was not updated"
in_bare bash -c 'cd / && quiz-check' >/dev/null || fail "quiz-check finds fault with the upgraded 文本"
echo "the teacher's edit and question are kept, the new sample arrived, the changed one was updated"

step "removing the package"
in_bare env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quiz >/dev/null ||
  fail "apt-get remove quiz failed"
[ -z "$(in_bare dpkg --audit)" ] || fail "dpkg --audit finds packages left half done"
[ ! -e "$install_root/usr/lib/quiz" ] && [ ! -e "$install_root/usr/bin/quiz" ] &&
  [ ! -e "$install_root/usr/share/man/man1/quiz.1.gz" ] || fail "removing the package left files behind"
teachers_files_kept "on removal"
holds "$edited_later" 老师后来改的题目 乙 "the teacher's edit through /usr/lib/quiz/文本 is lost on removal"
in_bare env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quiz >/dev/null ||
  fail "apt-get purge quiz failed"
holds 老师的题目.txt 老师自己的题目 丁 "the teacher's own question is lost on purge"
[ "$(ls "$questions")" = 老师的题目.txt ] || fail "purging left samples behind: $(ls "$questions")"
echo "removing kept the teacher's edit and question; purging removed the samples and kept the question"
trap - EXIT
cleanup || fail "could not remove the root $install_root"
echo "the package passed lintian, installed on a bare $suite, ran, was upgraded and removed again"
