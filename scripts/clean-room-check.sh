#!/usr/bin/env bash
# Proves that a new machine needs nothing but the README's commands: a fresh
# Debian bookworm root, made from Debian's mirror with only its minimal base,
# gets the committed tree; there scripts/setup.sh installs what it installs,
# then `rm -rf build && make test` must pass. The machine's own packages,
# fonts and settings play no part.
#
# Slow (a whole build from nothing) and needs root and the mirror, so CI
# does not run it.
#   sudo scripts/clean-room-check.sh [ROOT_DIR]
# The root is made once and kept (default /var/tmp/korva-clean-room); the
# tree inside it is copied afresh on every run. Delete the folder to start
# from a new root.
#
# KORVA_CCACHE_DIR=/path/to/ccache lends the chroot a compiler cache (the
# tree then sits under /work, as this machine's builds do): compiling goes
# faster, nothing else changes, since a cache hit is the same object file.
set -euo pipefail

root=${1:-/var/tmp/korva-clean-room}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mirror=${KORVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [[ $(id -u) -ne 0 ]]; then
  echo "clean-room-check: run as root (it makes a chroot)" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || apt-get install -y -qq --no-install-recommends mmdebstrap

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
  echo "clean-room-check: making a fresh Debian bookworm root in $root"
  rm -rf "$root"
  # make is what a person types the README's commands with.
  mmdebstrap --variant=minbase --include=make bookworm "$root" "$mirror"
fi

# The committed tree, as a clone would give it; nothing of this machine's build.
tree=/work/korva-clean-room
rm -rf "${root:?}$tree"
mkdir -p "$root$tree"
git -C "$source_dir" archive HEAD | tar -x -C "$root$tree"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[$i]}" || true; done
}
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounts+=("$root/$fs")
done
mount -t tmpfs tmpfs "$root/tmp"
mounts+=("$root/tmp")
cache_settings=()
if [[ -n "${KORVA_CCACHE_DIR:-}" ]]; then
  mkdir -p "$root/var/cache/korva-ccache"
  mount --bind "$KORVA_CCACHE_DIR" "$root/var/cache/korva-ccache"
  mounts+=("$root/var/cache/korva-ccache")
  cache_settings=(CCACHE_DIR=/var/cache/korva-ccache CCACHE_BASEDIR=/work CCACHE_NOHASHDIR=1)
fi

chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "${cache_settings[@]}" \
  /bin/bash -c "cd $tree && rm -rf build && make test"
echo "clean-room-check: make test passed in a fresh Debian root with only what setup installs"
