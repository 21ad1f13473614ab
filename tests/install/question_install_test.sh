#!/usr/bin/env bash
# The install step that puts the sample questions into the question folder, run as `cmake
# --install` runs it, with the question folder elsewhere and 文本 beside the programs a link to it,
# as in the Debian package. Installing again, with a changed and a new sample, must add the new
# sample and keep every file already there; a folder where the link goes must stay untouched.
# Argument: install_questions.cmake.
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
samples=$work/sample stage=$work/stage
questions=$stage/etc/quiz/文本 link=$stage/usr/lib/quiz/文本
install_questions() {
  DESTDIR=$stage cmake -D CMAKE_INSTALL_PREFIX=/usr -D quiz_samples="$samples" \
    -D quiz_question_dir=/etc/quiz/文本 -D quiz_app_dir=lib/quiz -P "$script" >"$work/log" 2>&1
}
has() { [ "$(cat "$questions/$1")" = "$2" ] || fail "$3: $1 holds \"$(cat "$questions/$1" 2>/dev/null)\""; }

mkdir -p "$samples"
for name in 甲.txt 乙.txt; do echo "sample $name" >"$samples/$name"; done
install_questions || fail "the first install failed: $(cat "$work/log")"
has 甲.txt "sample 甲.txt" "a sample was not installed"
[ "$(readlink "$link")" = /etc/quiz/文本 ] || fail "文本 beside the programs is no link to /etc/quiz/文本"

echo "edited" >"$questions/甲.txt"
echo "the teacher's own" >"$questions/own.txt"
echo "sample 乙.txt, revised" >"$samples/乙.txt"
# Files of other times than the samples': an install that went by the times would replace them.
touch -d 2001-01-01 "$questions/甲.txt" "$questions/乙.txt"
echo "sample 丙.txt" >"$samples/丙.txt"
install_questions || fail "installing again failed: $(cat "$work/log")"
has 甲.txt "edited" "an edited sample was overwritten"
has 乙.txt "sample 乙.txt" "an installed sample was overwritten"
has own.txt "the teacher's own" "a user's file was touched"
has 丙.txt "sample 丙.txt" "a new sample was not installed"
[ "$(readlink "$link")" = /etc/quiz/文本 ] || fail "installing again lost the link"

# A folder where the link goes may hold questions: the install stops and leaves it as it is.
rm "$link"
mkdir "$link"
echo "kept" >"$link/own.txt"
install_questions && fail "the install replaced the folder 文本 beside the programs with a link"
[ "$(cat "$link/own.txt")" = kept ] || fail "the folder 文本 beside the programs was changed"
grep -q "move its files there" "$work/log" || fail "the install did not say what to do: $(cat "$work/log")"
echo "new samples installed, every file already there kept, a folder in the link's place left alone"
