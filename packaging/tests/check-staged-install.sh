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
  command=$(sed -n 's/^Exec=//p' "$desktop")
  [ -x "$plix_stage/usr/$PLIX_BIN_DIR/$command" ] || plix_fail "Exec=$command is not an installed program"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  compgen -G "$plix_share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    plix_fail "Icon=$icon is not an installed hicolor icon"
fi

[ -f "$plix_share/metainfo/$PLIX_APP_ID.metainfo.xml" ] || plix_fail "no metainfo named after the application id"
[ -f "$plix_share/mime/packages/$PLIX_APP_ID.xml" ] || plix_fail "no MIME package named after the application id"
if ! report=$(appstreamcli validate-tree --no-net "$plix_stage" 2>&1); then
  plix_fail "appstreamcli validate-tree: $report"
fi
plix_finish
