#!/usr/bin/env bash
# Stages an install, builds its MIME database together with the machine's, as dpkg's trigger does on the
# machine the package lands on, and lets the test program type files through it. One merged database
# matters: Qt lets the first data directory that claims a file name extension hide the later ones.
# Usage: check-installed-types.sh TEST_PROGRAM
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool update-mime-database shared-mime-info
plix_stage_install
for package in /usr/share/mime/packages/*.xml; do
  # An installed copy of this package must not replace the one under test.
  [ "${package##*/}" = "$PLIX_APP_ID.xml" ] || cp "$package" "$plix_share/mime/packages/"
done
update-mime-database "$plix_share/mime"
mkdir "$plix_scratch/home"

# The default application of each type, as desktops look it up when no mimeapps.list chooses one: the
# mimeinfo.cache that the package trigger builds from the installed desktop entries.
plix_require_tool update-desktop-database desktop-file-utils
update-desktop-database "$plix_share/applications"
cache=$plix_share/applications/mimeinfo.cache
for type in "$PLIX_MOVIE_MIME_TYPE" "$PLIX_PATTERN_MIME_TYPE"; do
  handlers=$(sed -n "s|^$type=||p" "$cache")
  [ "${handlers%%;*}" = "$PLIX_APP_ID.desktop" ] || plix_fail "the default application of $type is '${handlers%%;*}'"
done
# Where GIO is present, a real lookup: a .pxr file's type, then that type's default application.
if command -v gio >/dev/null 2>&1; then
  printf 'Plix' >"$plix_scratch/run.pxr"
  # GIO passes over an entry whose program it cannot find on the PATH.
  lookup=(env XDG_DATA_HOME="$plix_scratch/home" XDG_CONFIG_HOME="$plix_scratch/home" XDG_DATA_DIRS="$plix_share"
          PATH="$plix_stage/usr/$PLIX_BIN_DIR:$PATH")
  type=$("${lookup[@]}" gio info -a standard::content-type "$plix_scratch/run.pxr" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "$PLIX_MOVIE_MIME_TYPE" ] || plix_fail "gio types a .pxr file as '$type'"
  "${lookup[@]}" gio mime "$PLIX_MOVIE_MIME_TYPE" | grep -q "^Default application.*: $PLIX_APP_ID.desktop\$" ||
    plix_fail "gio names another default application for $PLIX_MOVIE_MIME_TYPE: $("${lookup[@]}" gio mime "$PLIX_MOVIE_MIME_TYPE")"
fi
XDG_DATA_HOME=$plix_scratch/home XDG_DATA_DIRS=$plix_share PLIX_STAGED_DATA_DIR=$plix_share "$1" ||
  plix_fail "the test program failed"
plix_finish
