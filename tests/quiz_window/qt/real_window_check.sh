#!/usr/bin/env bash
# Runs the quiz program on a virtual X display (Xvfb) and checks its real window: mapped with
# the outer size 778 x 401 at the centred place, a blank title, fixed size, the icon in three
# sizes. Answers one question through the keyboard, keeping screenshots in OUTPUT_FOLDER, then
# closes the window by Esc and, in a second run, as the close box does; both runs must end with
# exit code 0. The verdict box has a fixed size. With WINDOW_MANAGER (openbox), the window is
# framed, and the outer size and place are those of the frame; the manager lets neither the window
# nor the verdict box be maximized, and the box's title bar has room for its title.
#
# usage: real_window_check.sh QUIZ_PROGRAM X11_INPUT OUTPUT_FOLDER [WINDOW_MANAGER]
set -euo pipefail

quiz=$1
x11_input=$2
output=$3
window_manager=${4:-}
shots=quiz_window${window_manager:+_$window_manager}
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
source "$(dirname "$0")/../../../scripts/virtual-display.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run=$(mktemp -d)
pid=
manager=
cleanup() {
  set +e
  for process in $pid $manager; do
    kill "$process" 2>/dev/null
    wait "$process" 2>/dev/null
  done
  stop_virtual_display
  rm -rf "$run"
}
trap cleanup EXIT

start_virtual_display 1024x768x24 "$run/xvfb.log" || fail "Xvfb did not start: $(cat "$run/xvfb.log")"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')

if [ -n "$window_manager" ]; then
  "$window_manager" >"$run/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    fail "$window_manager did not start: $(cat "$run/manager.log")"
fi

# The program runs from its own folder, with one question beside it.
cp "$quiz" "$run/quiz"
mkdir "$run/文本"
printf '%s\r\n' '下列哪一项是中华人民共和国的首都？请从四个选项中选出正确的一项 & 说明理由' \
  '北京' '上海 & 广州：这是一个很长的选项，长到按钮里放不下，要换好几行才显示得完，最后一部分会被切掉' \
  '南京' 'Chongqing' '北京' >"$run/文本/q.txt"

# The quiz's top-level windows: what the window manager lists, or else the children of root.
top_level_windows() {
  if [ -n "$window_manager" ]; then
    xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*' || true
  else
    xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'
  fi
}

# The id of the quiz's one viewable top-level window, once it is mapped.
wait_for_window() {
  local id
  for _ in $(seq 100); do
    for id in $(top_level_windows); do
      if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# The window itself, or the frame that a window manager has put around it.
outer_window_of() {
  local id=$1 parent
  while parent=$(xwininfo -children -id "$id" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
    [ "$parent" != "$root" ]; do
    id=$parent
  done
  echo "$id"
}

# A value that xwininfo tells about a window ("root" for the whole screen).
value_of() {
  if [ "$1" = root ]; then
    xwininfo -root | sed -n "s/^ *$2: *//p"
  else
    xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
  fi
}

# The width and height of the title text's place in the title bar that the window manager drew
# around window $1: the widest window in the bar (the frame's child that holds the most windows)
# that is less high than the bar and more than half as high. Buttons and the icon are square and
# no higher than it; the label takes what they leave.
title_label_size() {
  local frame bar child count most=-1
  frame=$(outer_window_of "$1")
  for child in $(xwininfo -children -id "$frame" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    count=$(xwininfo -children -id "$child" | grep -c '^ *0x' || true)
    if [ "$count" -gt "$most" ]; then
      most=$count
      bar=$child
    fi
  done
  xwininfo -children -id "$bar" | sed -n 's/^ *0x[0-9a-f]* .*  \([0-9]*\)x\([0-9]*\)+-\{0,1\}[0-9]*+-\{0,1\}[0-9]*  .*/\1 \2/p' |
    awk -v bar_width="$(value_of "$bar" Width)" -v bar_height="$(value_of "$bar" Height)" '
      $1 <= bar_width && $2 < bar_height && 2 * $2 > bar_height && $1 > width { width = $1; height = $2 }
      END { print width + 0, height + 0 }'
}

# Fails when the window manager lets window $1 (named $2) be maximized or resized. It may draw a
# maximize button all the same (openbox does for every window of fixed size), which does nothing.
check_not_maximizable() {
  local actions
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  ! grep -Eq '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$actions" ||
    fail "$window_manager lets $2 be maximized or resized: $actions"
}

# Checks the verdict box that is open now: its size is fixed, and under a window manager, the
# manager does not let it be maximized and its title "信息：" has room in full. Each of the
# title's three characters is one em wide, and an em is less than the label's height.
check_verdict_box() {
  local box= id label
  # A sanitizer build may take a while to show it.
  for _ in $(seq 100); do
    for id in $(top_level_windows); do
      if [ "$id" != "$window" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
        box=$id
      fi
    done
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no verdict box"
  properties=$(xprop -id "$box" _NET_WM_NAME WM_NORMAL_HINTS)
  grep -q '^_NET_WM_NAME(UTF8_STRING) = "信息："$' <<<"$properties" || fail "verdict box title: $properties"
  box_size="$(value_of "$box" Width) by $(value_of "$box" Height)"
  grep -q "minimum size: $box_size" <<<"$properties" || fail "verdict box can be resized"
  grep -q "maximum size: $box_size" <<<"$properties" || fail "verdict box can be resized"
  [ -n "$window_manager" ] || return 0
  check_not_maximizable "$box" "the verdict box"
  read -r label_width label_height < <(title_label_size "$box")
  echo "verdict box: $box_size, title label ${label_width}x$label_height"
  [ "$label_height" -gt 0 ] && [ "$label_width" -ge $((3 * label_height)) ] ||
    fail "the verdict box's title bar has ${label_width}x$label_height pixels for \"信息：\""
}

# Waits up to 10 s for the program to end; sets exit_code.
wait_for_exit() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end $1"
  exit_code=0
  wait "$pid" || exit_code=$?
  pid=
}

start_quiz() {
  (cd /tmp && exec "$run/quiz" 2>"$run/stderr") &
  pid=$!
  window=$(wait_for_window) || fail "no window appeared: $(cat "$run/stderr")"
}

# --- first run: look at the window, answer one question, press Esc.
start_quiz
screen_width=$(value_of root Width)
screen_height=$(value_of root Height)
left=$(((screen_width - 778) / 2))
top=$(((screen_height - 401) / 2))
# A window manager reports its frame only after mapping; the quiz then fits itself to it.
for _ in $(seq 30); do
  outer=$(outer_window_of "$window")
  [ "$(value_of "$outer" Width)x$(value_of "$outer" Height)" = 778x401 ] &&
    [ "$(value_of "$outer" 'Absolute upper-left X'),$(value_of "$outer" 'Absolute upper-left Y')" = "$left,$top" ] &&
    break
  sleep 0.1
done
[ "$(value_of "$outer" Width)" = 778 ] || fail "outer width $(value_of "$outer" Width)"
[ "$(value_of "$outer" Height)" = 401 ] || fail "outer height $(value_of "$outer" Height)"
[ "$(value_of "$outer" 'Absolute upper-left X')" = "$left" ] || fail "left is not $left"
[ "$(value_of "$outer" 'Absolute upper-left Y')" = "$top" ] || fail "top is not $top"

properties=$(xprop -id "$window" WM_NAME _NET_WM_NAME WM_NORMAL_HINTS _NET_WM_ICON)
# A title bar that shows no text: the title is blank.
grep -Eq '^WM_NAME\([A-Z0-9_]+\) = " *"$' <<<"$properties" || fail "title is not blank"
grep -Eq '^_NET_WM_NAME\([A-Z0-9_]+\) = " *"$' <<<"$properties" || fail "title is not blank"
client_size="$(value_of "$window" Width) by $(value_of "$window" Height)"
grep -q "minimum size: $client_size" <<<"$properties" || fail "no fixed minimum size"
grep -q "maximum size: $client_size" <<<"$properties" || fail "no fixed maximum size"
for side in 16 32 48; do
  grep -q "Icon ($side x $side)" <<<"$properties" || fail "no $side pixel icon"
done
[ -z "$window_manager" ] || check_not_maximizable "$window" "the window"

sleep 0.5
import -window root "$output/${shots}_start.png"
"$x11_input" key space  # the focus starts on 按钮_开始
sleep 0.5
import -window root "$output/${shots}_question.png"
for _ in 1 2 3; do "$x11_input" key tab; done  # 编辑框1, 编辑框20, 按钮1
"$x11_input" key space
sleep 0.5
import -window root "$output/${shots}_verdict.png"
check_verdict_box
"$x11_input" key space  # dismisses the verdict box
sleep 0.3
import -window root "$output/${shots}_answered.png"
"$x11_input" key escape
wait_for_exit "after Esc"
[ "$exit_code" = 0 ] || fail "exit code $exit_code after Esc: $(cat "$run/stderr")"

# --- second run: closed as by the close box.
start_quiz
"$x11_input" close "$window"
wait_for_exit "after closing"
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing: $(cat "$run/stderr")"
echo "real window check passed; screenshots in $output"
