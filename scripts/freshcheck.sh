#!/bin/sh
# Runs the CI command on a fresh Debian 12: a minimal system made with
# debootstrap, given nothing but make, into which a clone of the current
# commit and the shared folder beside it are copied. What the set-up script
# forgets to install fails here, not on a new machine. Needs root, network
# access to Debian's mirror and about 6 GB; the system is removed at the end.
#
# The fresh system starts its own CUPS scheduler, which needs the port of a
# scheduler running outside it: stop that one first and start it again after.
#
# Usage: scripts/freshcheck.sh [directory]   (default /var/tmp/brisel-fresh)
set -eu

ROOT=${1:-/var/tmp/brisel-fresh}
PROJECT=$(cd "$(dirname "$0")/.." && pwd)
SHARED=$(cd "$PROJECT/../shared" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "freshcheck: run as root" >&2; exit 2; }
if lpstat -r 2>/dev/null | grep -q '^scheduler is running'; then
  echo "freshcheck: a CUPS scheduler is running; stop it first" >&2
  exit 2
fi
[ ! -e "$ROOT" ] || { echo "freshcheck: $ROOT is in the way" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap

cleanup() {
  chroot "$ROOT" sh -c 'pkill -x cupsd; pkill -x Xvfb; wineserver -k' 2>/dev/null || true
  sleep 1
  for d in dev/shm dev/pts dev sys proc; do umount "$ROOT/$d" 2>/dev/null || true; done
  if mount | grep -q " $ROOT/"; then
    echo "freshcheck: $ROOT still has mounts; not removed" >&2
  else
    rm -rf "$ROOT"
  fi
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$ROOT" http://deb.debian.org/debian >/dev/null
# The project and the shared folder sit side by side, as the build expects.
mkdir -p "$ROOT/src"
git clone -q "$PROJECT" "$ROOT/src/brisel"
cp -a "$SHARED" "$ROOT/src/shared"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
for d in proc sys dev dev/pts; do mount --bind "/$d" "$ROOT/$d"; done
mount -t tmpfs tmpfs "$ROOT/dev/shm"

chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive sh -c '
  apt-get update -qq && apt-get install -y -qq --no-install-recommends make >/dev/null &&
  cd /src/brisel && .ci/run'
echo "freshcheck: .ci/run passed on a fresh Debian 12"
