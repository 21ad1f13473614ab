#!/usr/bin/env bash
# The README opens with a picture of the window: the file it names is there, and it is a PNG of
# the window's size, 778 × 401, as scripts/screenshot takes it. Exits 77 (skipped) without
# ImageMagick's identify.
# Argument: the source folder.
set -euo pipefail
cd "$1"
if ! command -v identify >/dev/null; then
  echo "SKIP: identify is not installed (scripts/install-deps test installs it)"
  exit 77
fi
picture=$(sed -n 's/^.*](\([^)]*\.png\))$/\1/p' README.md | head -n1)
[ -n "$picture" ] || { echo "FAIL: the README shows no picture" >&2; exit 1; }
[ -f "$picture" ] || { echo "FAIL: the README's picture $picture is missing" >&2; exit 1; }
format=$(identify -format '%m %wx%h' "$picture")
echo "$picture: $format"
[ "$format" = "PNG 778x401" ] || { echo "FAIL: $picture is $format, not a PNG of 778x401" >&2; exit 1; }
