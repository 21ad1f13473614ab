#!/usr/bin/env bash
# Reads each manual page as man shows it at 80 columns: man must have no warning, and every
# entry of the sections OPTIONS, EXAMPLES and EXIT STATUS must stand apart from its description.
# help2man takes an entry of the --help (an option, an example, an exit status) as such only when
# two or more spaces separate it from its description; with one, it runs the two together, or
# runs the line into the entry before. So the entries man shows, one per line at indent 7, must
# be exactly the --help's entries, in order, each followed there by two or more spaces.
# Arguments: pairs of a manual page (roff, compressed or not) and the program whose --help it was
# made from, or - for a page written by hand. Exits 77 (skipped) when man is missing.
set -euo pipefail

command -v man >/dev/null || {
  echo "SKIP: man is not installed (scripts/install-deps test installs it)"
  exit 77
}
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The entries of a --help, one per line: in the paragraphs Options:, Exit status: and Examples:,
# each line indented less than 4, or up to 6 when it starts with "-", is an entry; the rest are
# its description's further lines. An entry runs to the first two spaces; without them, "!" and
# the whole line.
help_entries() {
  awk '
    /^(Options|Exit status|Examples):$/ { inside = 1; next }
    /^$/ { inside = 0 }
    !inside { next }
    match($0, /^ +/) && (RLENGTH < 4 || (RLENGTH <= 6 && substr($0, RLENGTH + 1, 1) == "-")) {
      line = substr($0, RLENGTH + 1)
      if (match(line, /  +[^ ]/)) print substr(line, 1, RSTART - 1)
      else print "! " line
    }'
}

# The entries man shows: each line indented exactly 7 in those sections, up to two spaces.
shown_entries() {
  awk '
    /^[A-Z]/ { inside = ($0 == "OPTIONS" || $0 == "EXAMPLES" || $0 == "EXIT STATUS"); next }
    inside && substr($0, 1, 8) ~ /^       [^ ]$/ {
      line = substr($0, 8)
      if (match(line, /  +[^ ]/)) line = substr(line, 1, RSTART - 1)
      print line
    }'
}

while [ $# -gt 0 ]; do
  page=$1 program=${2:?each manual page needs its program, or -}
  shift 2
  name=$(basename "${page%.gz}")
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$warnings") ||
    fail "man -l $page failed: $(cat "$warnings")"
  [ ! -s "$warnings" ] || fail "man warns about $name: $(cat "$warnings")"
  [ "$program" != - ] || continue
  expected=$(LC_ALL=C.UTF-8 "$program" --help | help_entries)
  grep -q '^! ' <<<"$expected" &&
    fail "$program --help has entries without two spaces before their text: $(grep '^! ' <<<"$expected")"
  [ "$(shown_entries <<<"$shown")" = "$expected" ] ||
    fail "$name does not show the entries of $program --help apart from their text:
$(diff <(echo "$expected") <(shown_entries <<<"$shown") || true)"
done
[ "$failed" -eq 0 ] || exit 1
echo "the manual pages read without warnings, every option, example and exit status set apart"
