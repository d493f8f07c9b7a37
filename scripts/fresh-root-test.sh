#!/usr/bin/env bash
# Proves that the test command needs nothing beyond a bare Debian 12: makes a minimal bookworm
# root with debootstrap (from this machine's own apt source; kept as ROOT_DIR.pristine and copied
# afresh for every run), copies a clean clone of this checkout's HEAD into it and runs
# scripts/test.sh there once as root, with CI set, on the cores given (default 0-7). Not part of
# CI. Needs root, debootstrap and about 10 GB of disk.
#   scripts/fresh-root-test.sh [ROOT_DIR] [CPU_LIST]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/var/tmp/lexoria-fresh-root}
cpus=${2:-0-7}
if [ "$(id -u)" -ne 0 ]; then echo "fresh-root-test: run as root" >&2; exit 1; fi
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
mirror=$(grep -m1 -hoE '^URIs: *[^ ]+' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)
mirror=${mirror:-http://deb.debian.org/debian}

cleanup() {
  for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done
}
trap cleanup EXIT

start=$SECONDS
pristine=$root.pristine
if [ ! -x "$pristine/bin/bash" ]; then
  rm -rf "$pristine"
  debootstrap --variant=minbase bookworm "$pristine" "$mirror"
fi
cleanup
# Never remove a tree that still has the host's /dev or /sys bound into it.
if grep -q " $root/" /proc/mounts; then echo "fresh-root-test: $root still has mounts" >&2; exit 1; fi
rm -rf "$root"
cp -a "$pristine" "$root"
echo "fresh-root-test: root ready in $((SECONDS - start)) s"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for m in proc sys dev dev/pts; do mkdir -p "$root/$m"; done
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"

rm -rf "$root/src"
git clone -q --no-hardlinks "$(pwd)" "$root/src"
start=$SECONDS
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=1 \
  taskset -c "$cpus" bash -c 'cd /src && ./scripts/test.sh' 2>&1 | tee "$root/test.log"
rc=${PIPESTATUS[0]}
echo "fresh-root-test: scripts/test.sh exited $rc after $((SECONDS - start)) s (log: $root/test.log)"
exit "$rc"
