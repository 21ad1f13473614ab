# stage NAME COMMAND...: runs COMMAND as one step of a longer run, with a line before it and one
# after saying how many seconds it took, so that a slow step shows in the log. Returns COMMAND's
# status. Meant to be sourced.
#
# COMMAND runs in the background and is waited for: run directly as the left side of `||`, a
# shell function would run with `set -e` switched off, so a step that fails inside it would not
# stop it, and the stage would report only its last step's status.
stage() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "== $name"
  "$@" &
  wait "$!" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "== $name: done in $((SECONDS - started)) s"
  else
    echo "== $name: FAILED (exit $status) after $((SECONDS - started)) s"
  fi
  return "$status"
}
