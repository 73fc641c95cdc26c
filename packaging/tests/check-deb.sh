#!/usr/bin/env bash
# Builds the Debian package into a scratch directory and checks what dpkg would install from it.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool dpkg-shlibdeps dpkg-dev
plix_require_tool file file
plix_scratch_dir
if ! log=$("$PLIX_CPACK" -G DEB --config "$PLIX_BUILD_DIR/CPackConfig.cmake" -B "$plix_scratch" 2>&1); then
  echo "$log" >&2
  exit 1
fi
debs=("$plix_scratch"/*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no .deb:" >&2; echo "$log" >&2; exit 1; }
deb=${debs[0]}

# Without these the package installs on a machine without Qt and the program cannot start.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libc6; do
  [[ $depends == *"$library"* ]] || plix_fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  grep -qx "./usr/$PLIX_BIN_DIR/$program" <<<"$contents" || plix_fail "the program is not at /usr/$PLIX_BIN_DIR/$program"
  grep -qx "./usr/$PLIX_MAN_DIR/man1/$program.1" <<<"$contents" || plix_fail "no manual page for $program"
done
! grep -q '^\./usr/local/' <<<"$contents" || plix_fail "files under /usr/local, which Debian leaves to the admin"
# Generated caches would overwrite the machine's own with ones that know only this program.
for cache in mime.cache mimeinfo.cache icon-theme.cache; do
  ! grep -q "/$cache\$" <<<"$contents" || plix_fail "the package ships $cache"
done
plix_finish
