#!/usr/bin/env bash
# Configures and builds a second tree from the same sources with -DBUILD_TESTING=OFF, as packagers do, and
# makes the Debian package from it: no test, no GoogleTest and no QtTest may be needed for that.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_require_tool dpkg-shlibdeps dpkg-dev
plix_scratch_dir
tree=$plix_scratch/tree
log=$plix_scratch/log

# Finding either package fails the configuration, so one that still asks for them shows.
if ! "$PLIX_CMAKE" -S "$PLIX_SOURCE_DIR" -B "$tree" -G "$PLIX_GENERATOR" -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE="$PLIX_BUILD_TYPE" -DCMAKE_CXX_COMPILER="$PLIX_CXX_COMPILER" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >"$log" 2>&1; then
  cat "$log" >&2
  plix_fail "configuring with -DBUILD_TESTING=OFF failed"
  plix_finish
fi
if ! "$PLIX_CMAKE" --build "$tree" --parallel "$(nproc)" >"$log" 2>&1; then
  tail -n 50 "$log" >&2
  plix_fail "building with -DBUILD_TESTING=OFF failed"
  plix_finish
fi
for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  [ -x "$tree/bin/$program" ] || plix_fail "no $program built"
done
"$tree/bin/$PLIX_BATCH_EXECUTABLE" --version >/dev/null || plix_fail "the batch tool built does not run"
# Nothing of the tests is built or registered.
tests=$(find "$tree" -type f -name '*_tests' -perm -u+x)
[ -z "$tests" ] || plix_fail "test programs were built: $tests"
[ ! -e "$tree/tests/support" ] || plix_fail "tests/support was configured"
listed=$(cd "$tree" && ctest --show-only 2>&1 | sed -n 's/^Total Tests: //p')
[ "$listed" = 0 ] || plix_fail "ctest lists $listed tests in the tree"

if ! (cd "$tree" && "$PLIX_CPACK" -G DEB >"$log" 2>&1); then
  cat "$log" >&2
  plix_fail "cpack -G DEB failed"
  plix_finish
fi
debs=("$tree"/*.deb)
if [ -f "${debs[0]}" ]; then
  contents=$(dpkg-deb -c "${debs[0]}" | awk '{print $NF}')
  for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
    grep -qx "./usr/$PLIX_BIN_DIR/$program" <<<"$contents" || plix_fail "the package lacks /usr/$PLIX_BIN_DIR/$program"
  done
else
  plix_fail "cpack made no .deb"
fi
plix_finish
