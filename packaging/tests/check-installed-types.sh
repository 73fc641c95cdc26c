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
XDG_DATA_HOME=$plix_scratch/home XDG_DATA_DIRS=$plix_share PLIX_STAGED_DATA_DIR=$plix_share "$1"
