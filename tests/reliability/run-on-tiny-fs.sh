#!/bin/sh
# Runs a test program with a 64 KiB tmpfs mounted on the directory $1, in a
# user and mount namespace of its own: no real root is needed and nothing
# outside sees the mount. Where the kernel refuses, the program runs without
# it and skips its tests, saying why.
dir=$1
shift
mkdir -p "$dir"
mount='mount -t tmpfs -o size=64k tmpfs "$0"'
if unshare --user --map-root-user --mount sh -c "$mount" "$dir" 2>/dev/null; then
    exec unshare --user --map-root-user --mount sh -c "$mount"' && PLIX_TINY_FS="$0" exec "$@"' "$dir" "$@"
fi
PLIX_TINY_FS_SKIP="the kernel refuses a user namespace with a tmpfs of its own" exec "$@"
