# apt-get that waits for another apt or dpkg to finish instead of failing on its lock, for the
# scripts that install packages. Meant to be sourced; uses sudo when not run as root.
#
#   apt_get ARGUMENT...   apt-get with ARGUMENT..., non-interactive, waiting up to ten minutes
#
# apt-get install waits for dpkg's lock by itself (DPkg::Lock::Timeout), but apt-get update fails
# at once on the lock of the package lists, so a failed run that names a lock is tried again.

apt_lock_wait_seconds=600
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

apt_get() {
  local started=$SECONDS errors status
  errors=$(mktemp)
  while true; do
    status=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$apt_lock_wait_seconds" "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$errors" &&
      [ $((SECONDS - started)) -lt "$apt_lock_wait_seconds" ]; then
      sleep 5
      continue
    fi
    grep -v '^debconf: delaying package configuration' "$errors" >&2 || true
    rm -f "$errors"
    return "$status"
  done
}
