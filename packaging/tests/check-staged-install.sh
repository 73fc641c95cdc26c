#!/usr/bin/env bash
# Stages an install and validates it as desktops and software centres read it.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool desktop-file-validate desktop-file-utils
plix_require_tool appstreamcli appstream
plix_scratch_dir
# Stand-ins that log each call: a staged install must leave the caches to the machine it lands on.
mkdir "$plix_scratch/tools"
for tool in update-mime-database update-desktop-database gtk-update-icon-cache; do
  printf '#!/bin/sh\necho %s >>"%s"\n' "$tool" "$plix_scratch/cache-refreshes" >"$plix_scratch/tools/$tool"
  chmod +x "$plix_scratch/tools/$tool"
done
PATH=$plix_scratch/tools:$PATH plix_stage_install
[ ! -e "$plix_scratch/cache-refreshes" ] ||
  plix_fail "a staged install refreshed caches: $(tr '\n' ' ' <"$plix_scratch/cache-refreshes")"

desktop=$plix_share/applications/$PLIX_APP_ID.desktop
if [ ! -f "$desktop" ]; then
  plix_fail "no desktop entry named after the application id"
else
  # Warnings and hints count too: the entry should validate cleanly.
  report=$(desktop-file-validate "$desktop" 2>&1) || true
  [ -z "$report" ] || plix_fail "desktop-file-validate: $report"
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  command=${exec_line%% *}
  [ -x "$plix_stage/usr/$PLIX_BIN_DIR/$command" ] || plix_fail "Exec=$command is not an installed program"
  # %f: a file manager's "Open with" passes the one file it was asked to open.
  [ "$exec_line" = "$command %f" ] || plix_fail "Exec=$exec_line does not take the opened file as %f"
  mime_line=$(sed -n 's/^MimeType=//p' "$desktop")
  for type in "$PLIX_MOVIE_MIME_TYPE" "$PLIX_PATTERN_MIME_TYPE"; do
    [[ ";$mime_line" == *";$type;"* ]] || plix_fail "MimeType=$mime_line lacks $type"
  done
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  compgen -G "$plix_share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    plix_fail "Icon=$icon is not an installed hicolor icon"
fi

for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  [ -x "$plix_stage/usr/$PLIX_BIN_DIR/$program" ] || plix_fail "$program is not installed"
  page=$plix_stage/usr/$PLIX_MAN_DIR/man1/$program.1.gz
  if [ ! -f "$page" ]; then
    plix_fail "no manual page for $program"
  else
    # sed reads the whole page: a reader that stops early would end zcat by SIGPIPE, which pipefail counts.
    zcat "$page" | sed -n 1p | grep -qi "^\.TH $program 1 " || plix_fail "the manual page of $program does not name it"
    ! zgrep -q '@[A-Z_]*@' "$page" || plix_fail "the manual page of $program has unconfigured values"
  fi
done

[ -f "$plix_share/metainfo/$PLIX_APP_ID.metainfo.xml" ] || plix_fail "no metainfo named after the application id"
[ -f "$plix_share/mime/packages/$PLIX_APP_ID.xml" ] || plix_fail "no MIME package named after the application id"
if ! report=$(appstreamcli validate-tree --no-net "$plix_stage" 2>&1); then
  plix_fail "appstreamcli validate-tree: $report"
fi
# Pedantic, only the note on the id's capitals may stay: the id is kept as it was first published.
metainfo=$plix_share/metainfo/$PLIX_APP_ID.metainfo.xml
issues=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1 | sed -n -E 's/^[EWIP]: [^:]*:[^:]*: ([a-z0-9-]+).*/\1/p')
[ "$issues" = cid-contains-uppercase-letter ] ||
  plix_fail "appstreamcli validate --pedantic: $(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)"
grep -q "<release version=\"$PLIX_VERSION\" " "$metainfo" || plix_fail "the metainfo has no release $PLIX_VERSION"
plix_finish
