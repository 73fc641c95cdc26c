#!/usr/bin/env bash
# Builds the Debian package into a scratch directory and checks what dpkg would install from it.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool file file
plix_build_deb
deb=$plix_deb

# Without these the package installs on a machine without Qt (or zstd, which packs the undo history)
# and the program cannot start.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libzstd1 libc6; do
  [[ $depends == *"$library"* ]] || plix_fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  grep -qx "./usr/$PLIX_BIN_DIR/$program" <<<"$contents" || plix_fail "the program is not at /usr/$PLIX_BIN_DIR/$program"
  grep -qx "./usr/$PLIX_MAN_DIR/man1/$program.1.gz" <<<"$contents" || plix_fail "no manual page for $program"
  grep -qx "./usr/$PLIX_DATA_DIR/bash-completion/completions/$program" <<<"$contents" ||
    plix_fail "no bash completion for $program"
done
! grep -q '^\./usr/local/' <<<"$contents" || plix_fail "files under /usr/local, which Debian leaves to the admin"

# Generated caches would overwrite the machine's own with ones that know only this program.
for cache in mime.cache mimeinfo.cache icon-theme.cache; do
  ! grep -q "/$cache\$" <<<"$contents" || plix_fail "the package ships $cache"
done

# dpkg and apt read the package's version from its control file, a person from the changelog: they must agree.
doc=./usr/$PLIX_DATA_DIR/doc/$PLIX_PACKAGE_NAME
mkdir "$plix_scratch/unpacked"
dpkg-deb -x "$deb" "$plix_scratch/unpacked"
changelog=$plix_scratch/unpacked/$doc/changelog.Debian.gz
if [ ! -f "$changelog" ]; then
  plix_fail "no Debian changelog at $doc/changelog.Debian.gz"
else
  newest=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version)
  [ "$newest" = "$(dpkg-deb -f "$deb" Version)" ] ||
    plix_fail "the changelog's newest entry is $newest, the package is $(dpkg-deb -f "$deb" Version)"
fi
copyright=$plix_scratch/unpacked/$doc/copyright
[ "$(head -n1 "$copyright" 2>/dev/null)" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  plix_fail "$doc/copyright is missing or not in the machine-readable format"
plix_finish
