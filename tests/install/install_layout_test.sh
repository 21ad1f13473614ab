#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout: the programs and 文本 in an
# app folder of their own, relative launcher links in bin, the desktop files, manual pages,
# copyright file and changelog in share, the manual pages readable without warnings; and that
# quiz-check started through its link finds the installed 文本 with no argument, which is where
# the quiz looks too.
# Arguments: the build folder, the folder of the sample question bank, the application ID, the
# programs the build installs and the manual pages it installs (each a list, ; between names).
set -euo pipefail
build=$1 sample=$2 app_id=$3
IFS=';' read -r -a programs <<<"$4"
IFS=';' read -r -a pages <<<"${5:-}"
installs() { [[ " $1 " == *" $2 "* ]]; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

app="$prefix/lib/quiz"
for program in "${programs[@]}"; do
  [ -f "$app/$program" ] && [ -x "$app/$program" ] || fail "$app/$program is no executable file"
  link="$prefix/bin/$program"
  [ -L "$link" ] || fail "$link is no symbolic link"
  target=$(readlink "$link")
  [ "$target" = "../lib/quiz/$program" ] || fail "$link points to $target, not ../lib/quiz/$program"
  [ "$(readlink -f "$link")" = "$(readlink -f "$app/$program")" ] || fail "$link does not reach $app/$program"
done

[ -d "$app/文本" ] || fail "no 文本 folder beside the programs"
expected=$(cd "$sample" && ls -- *.txt | sort)
installed=$(cd "$app/文本" && ls -- *.txt | sort)
[ "$expected" = "$installed" ] || fail "the installed 文本 does not hold the sample question files"
cmp -s "$sample/$(head -n1 <<<"$expected")" "$app/文本/$(head -n1 <<<"$expected")" ||
  fail "an installed question file differs from the sample"

files=(share/doc/quiz/copyright share/doc/quiz/changelog.gz)
# The desktop files come with the window.
if installs "${programs[*]}" quiz; then
  files+=("share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/16x16/apps/$app_id.png" "share/icons/hicolor/32x32/apps/$app_id.png"
    "share/icons/hicolor/48x48/apps/$app_id.png" "share/icons/hicolor/scalable/apps/$app_id.svg")
fi
for file in "${files[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The manual pages read without a warning from man, and the help's sections and options all
# reach quiz-check(1).
for page in "${pages[@]}"; do
  file="$prefix/share/man/man1/$page.1.gz"
  [ -f "$file" ] || fail "$page(1) is not installed"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$prefix/man.warnings") ||
    fail "man -l $file failed: $(cat "$prefix/man.warnings")"
  [ ! -s "$prefix/man.warnings" ] || fail "man warns about $page(1): $(cat "$prefix/man.warnings")"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' 'SEE ALSO'; do
    grep -q "^$section\$" <<<"$shown" || fail "$page(1) has no section $section"
  done
done
if installs "${pages[*]}" quiz; then
  # quiz(1) names the question folder by the prefix, which it cannot know when it is made.
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/quiz.1.gz")
  grep -q 'PREFIX/lib/quiz/文本' <<<"$shown" || fail "quiz(1) does not name PREFIX/lib/quiz/文本"
  grep -q -- "$(cmake -L -N "$build" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')/" <<<"$shown" &&
    fail "quiz(1) names the prefix this build was configured with"
fi
if installs "${pages[*]}" quiz-check; then
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/quiz-check.1.gz")
  for text in OPTIONS EXAMPLES --help --version --fix 'no file has an error' '文本 beside'; do
    grep -q -- "$text" <<<"$shown" || fail "quiz-check(1) does not show $text from quiz-check --help"
  done
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/quiz-import.1.gz")
  for text in OPTIONS EXAMPLES --from --overwrite 'some were skipped'; do
    grep -q -- "$text" <<<"$shown" || fail "quiz-import(1) does not show $text from quiz-import --help"
  done
fi

# Started through the link from another folder, quiz-check takes the folder 文本 beside the file
# /proc/self/exe names: the app folder.
count=$(wc -l <<<"$expected")
output=$(cd / && LC_ALL=C LANG=C "$prefix/bin/quiz-check") || fail "quiz-check failed: $output"
grep -q "^$count files checked: $count fine" <<<"$output" ||
  fail "quiz-check through its link did not check the $count installed files: $output"

# A second install over the first replaces the links instead of failing, and leaves the questions
# as the user made them: an edited sample and their own file are kept, a deleted sample comes back.
edited=$(head -n1 <<<"$expected") deleted=$(sed -n 2p <<<"$expected")
echo "edited by the teacher" >"$app/文本/$edited"
echo "the teacher's own" >"$app/文本/own.txt"
rm "$app/文本/$deleted"
# Another time than the sample's: an install that went by the times would replace the edit.
touch -d 2001-01-01 "$app/文本/$edited"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "installing twice failed"
[ "$(cat "$app/文本/$edited")" = "edited by the teacher" ] || fail "installing again undid an edit"
[ "$(cat "$app/文本/own.txt")" = "the teacher's own" ] || fail "installing again changed a user's file"
cmp -s "$sample/$deleted" "$app/文本/$deleted" || fail "installing again did not bring back a deleted sample"
echo "installed layout is complete; quiz-check found the $count installed questions; installing again kept the edits"
