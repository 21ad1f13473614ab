# Shell functions for throwaway Debian roots: a bare system of a given release, made with
# debootstrap (minbase), in which the project can be built, tested or installed as on a new
# machine, without changing the machine the script runs on. Meant to be sourced; needs root.
#
#   fresh_root_create ROOT SUITE [PACKAGE,...]   bare root of SUITE (bookworm, trixie) in ROOT
#   fresh_root_run ROOT COMMAND...               COMMAND as root inside, in a clean environment
#   fresh_root_remove ROOT                       ends what runs inside, unmounts, deletes ROOT
#
# The root takes its packages from the Debian mirror this machine's apt uses, and reuses
# nothing else of this machine.

# The Debian mirror that this machine's apt is set up with, and the one for security updates.
fresh_root_mirror() {
  local kind=$1 pattern='https?://[^ ]*/debian'
  [ "$kind" = security ] && pattern='https?://[^ ]*/debian-security'
  local found
  found=$(grep -hoE "$pattern/?( |$)" /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1 | tr -d ' ')
  if [ -n "$found" ]; then
    echo "${found%/}"
  elif [ "$kind" = security ]; then
    echo http://deb.debian.org/debian-security
  else
    echo http://deb.debian.org/debian
  fi
}

fresh_root_create() {
  local root=$1 suite=$2 include=${3:-}
  local mirror security
  mirror=$(fresh_root_mirror main)
  security=$(fresh_root_mirror security)
  # apt inside downloads as the user _apt, who must be able to reach the root's folders.
  chmod 755 "$root"
  debootstrap --variant=minbase ${include:+--include="$include"} "$suite" "$root" "$mirror" \
    >"$root.debootstrap.log" 2>&1 || {
    tail -n 30 "$root.debootstrap.log" >&2
    return 1
  }
  rm -f "$root.debootstrap.log"
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
  mount -t proc proc "$root/proc"
  mount --bind /sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
}

fresh_root_run() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# Processes whose root is ROOT: servers a test left behind would keep its mounts busy.
fresh_root_processes() {
  local root process
  root=$(realpath "$1")
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && echo "${process#/proc/}"
  done
  return 0
}

fresh_root_remove() {
  local root=$1 mount_point
  [ -d "$root" ] || return 0
  root=$(realpath "$root")
  local processes
  processes=$(fresh_root_processes "$root")
  if [ -n "$processes" ]; then
    # shellcheck disable=SC2086
    kill -9 $processes 2>/dev/null || true
    sleep 0.5
  fi
  for mount_point in dev/pts dev sys proc; do
    if mountpoint -q "$root/$mount_point"; then
      umount "$root/$mount_point" 2>/dev/null || umount -l "$root/$mount_point"
    fi
  done
  # Deleting through a mount that is still there would delete the host's files.
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "fresh root: $root still has mounts, left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$root" "$root.debootstrap.log"
}
