#!/usr/bin/env bash
# The build copies the sample questions beside the programs with copy_samples.cmake on every
# change of a sample. It must add what is missing and take up a changed sample, but never undo a
# user's edit, replace their own file of a sample's name or bring back a copy they deleted.
# Argument: copy_samples.cmake.
set -euo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
samples=$work/sample to=$work/build/文本 record=$work/build/copied
copy() { cmake -D from="$samples" -D to="$to" -D record="$record" -P "$script"; }
has() { [ "$(cat "$to/$1")" = "$2" ] || fail "$3: $1 holds \"$(cat "$to/$1" 2>/dev/null)\", not \"$2\""; }

mkdir -p "$samples"
for name in 甲.txt 乙.txt 丙.txt 丁.txt; do echo "sample $name" >"$samples/$name"; done
mkdir -p "$to"
echo "the user's own" >"$to/丁.txt"
copy
has 甲.txt "sample 甲.txt" "a missing sample was not copied"
has 丁.txt "the user's own" "a user's file of a sample's name was replaced"

echo "edited by the user" >"$to/甲.txt"
rm "$to/乙.txt"
echo "new question" >"$to/戊.txt"
echo "sample 甲.txt, revised" >"$samples/甲.txt"
echo "sample 丙.txt, revised" >"$samples/丙.txt"
echo "sample 己.txt" >"$samples/己.txt"
copy
has 甲.txt "edited by the user" "an edited copy was overwritten by a changed sample"
[ ! -e "$to/乙.txt" ] || fail "a copy the user deleted came back"
has 丙.txt "sample 丙.txt, revised" "an unedited copy did not take up its changed sample"
has 丁.txt "the user's own" "a user's file of a sample's name was replaced on the second copy"
has 戊.txt "new question" "a question the user added was touched"
has 己.txt "sample 己.txt" "a new sample was not copied"
echo "new samples copied, changed ones taken up, the user's edits and deletions kept"
