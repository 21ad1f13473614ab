# Shell functions for a virtual X display (Xvfb) of one's own. Meant to be sourced.
#
#   start_virtual_display SCREEN LOG [SERVER-ARG...]   starts Xvfb (SCREEN like 1024x768x24),
#                                                      exports DISPLAY once it accepts connections
#   stop_virtual_display                               ends the server and waits for it
#
# Xvfb picks the display number itself (-displayfd) and tells it only once it listens, so nothing
# connects too early. It keeps its abstract socket name: that name is shared by every root on
# the machine (the tests of a chroot too), so holding it keeps two servers off one number, which
# lock files in /tmp cannot do across roots. -noreset keeps the server from resetting itself each
# time its last client leaves, when a client that connects at that moment is turned away.
virtual_display_server=

start_virtual_display() {
  local screen=$1 log=$2 number_file
  shift 2
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$number_file" >"$log" 2>&1 &
  virtual_display_server=$!
  for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$number_file" && break
    kill -0 "$virtual_display_server" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '^[0-9][0-9]*$' "$number_file"; then
    rm -f "$number_file"
    stop_virtual_display
    return 1
  fi
  DISPLAY=":$(cat "$number_file")"
  export DISPLAY
  rm -f "$number_file"
}

stop_virtual_display() {
  [ -n "$virtual_display_server" ] || return 0
  kill "$virtual_display_server" 2>/dev/null || true
  # A server still closing could otherwise remove the socket of the next one on its number.
  wait "$virtual_display_server" 2>/dev/null || true
  virtual_display_server=
}
