#!/usr/bin/env bash
# Stages an install and has mandoc check the manual pages as installed: every message, down to style, fails.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_skip_without_tool mandoc mandoc
plix_stage_install
for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  page=$plix_stage/usr/$PLIX_MAN_DIR/man1/$program.1.gz
  if [ ! -f "$page" ]; then
    plix_fail "no manual page for $program"
  elif ! report=$(mandoc -Tlint "$page" 2>&1) || [ -n "$report" ]; then
    plix_fail "mandoc -Tlint $program.1: $report"
  fi
done
plix_finish
