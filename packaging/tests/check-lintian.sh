#!/usr/bin/env bash
# Runs lintian on the Debian package as Debian would check it. Any error or warning fails, and so do a binary
# without Debian's hardening and an override that no longer matches. The only tags let through are those about
# the maintainer's contact, which has no mail address.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_skip_without_tool lintian lintian
plix_build_deb
contact_tags=malformed-contact,bogus-mail-host,bogus-mail-host-in-debian-changelog
if ! report=$(lintian --display-info --tag-display-limit 0 --fail-on none --suppress-tags "$contact_tags" \
  "$plix_deb" 2>&1); then
  echo "$report" >&2
  plix_fail "lintian did not run"
fi
while IFS= read -r line; do
  case $line in
  E:* | W:* | "I: "*" hardening-"* | "I: "*" unused-override "*) plix_fail "lintian: $line" ;;
  esac
done <<<"$report"
plix_finish
