#!/usr/bin/env bash
# A plain install (no DESTDIR) into a prefix no package manager watches must refresh the caches itself.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool update-mime-database shared-mime-info
plix_scratch_dir
prefix=$plix_scratch/prefix
env -u DESTDIR "$PLIX_CMAKE" --install "$PLIX_BUILD_DIR" --prefix "$prefix" >/dev/null
share=$prefix/$PLIX_DATA_DIR

# update-mime-database writes one file per type it compiled into the cache.
[ -f "$share/mime/mime.cache" ] || plix_fail "the MIME cache was not rebuilt"
for type in "$PLIX_MOVIE_MIME_TYPE" "$PLIX_PATTERN_MIME_TYPE"; do
  [ -f "$share/mime/$type.xml" ] || plix_fail "the rebuilt MIME database lacks $type"
done
if command -v update-desktop-database >/dev/null 2>&1; then
  [ -f "$share/applications/mimeinfo.cache" ] || plix_fail "the desktop entry cache was not rebuilt"
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
  [ -f "$share/icons/hicolor/icon-theme.cache" ] || plix_fail "the icon cache was not rebuilt"
fi
plix_finish
