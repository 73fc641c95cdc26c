#!/bin/sh
# Runs a test program as the unprivileged user 65534 when started as root,
# who could write even a read-only file. Where that user cannot reach the
# program, it runs unchanged and skips its tests, saying why.
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
drop="setpriv --reuid=65534 --regid=65534 --clear-groups"
if $drop test -x "$1" 2>/dev/null; then
    exec $drop env HOME=/tmp "$@"
fi
PLIX_UNPRIVILEGED_SKIP="user 65534 cannot reach $1" exec "$@"
