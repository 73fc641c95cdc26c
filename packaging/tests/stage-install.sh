# shellcheck shell=bash
# Sourced by the install checks. CTest sets the PLIX_* variables they read.

plix_failures=0

plix_fail() {
  echo "FAIL: $*" >&2
  plix_failures=$((plix_failures + 1))
}

plix_finish() {
  [ "$plix_failures" -eq 0 ] || { echo "$plix_failures check(s) failed" >&2; exit 1; }
}

plix_require_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$1 is missing; install the Debian package $2 (./test does)" >&2
  exit 1
}

# For a check that only a tool can make: without it the check is skipped (CTest's SKIP_RETURN_CODE), saying why.
plix_skip_without_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "Skipped: $1 is missing; install the Debian package $2 (./test does)"
  exit 77
}

# Makes $plix_scratch, a directory removed on exit.
plix_scratch_dir() {
  [ -z "${plix_scratch:-}" ] || return 0
  plix_scratch=$(mktemp -d "${TMPDIR:-/tmp}/plix-install.XXXXXX")
  trap 'rm -rf "$plix_scratch"' EXIT
}

# Stages an install of the build tree below $plix_scratch/stage, laid out as a package would be.
plix_stage_install() {
  plix_scratch_dir
  plix_stage=$plix_scratch/stage
  DESTDIR=$plix_stage "$PLIX_CMAKE" --install "$PLIX_BUILD_DIR" --prefix /usr >/dev/null
  plix_share=$plix_stage/usr/$PLIX_DATA_DIR
}

# Builds the Debian package from the build tree into $plix_scratch; $plix_deb names it.
plix_build_deb() {
  plix_require_tool dpkg-shlibdeps dpkg-dev
  plix_scratch_dir
  local log debs
  if ! log=$("$PLIX_CPACK" -G DEB --config "$PLIX_BUILD_DIR/CPackConfig.cmake" -B "$plix_scratch" 2>&1); then
    echo "$log" >&2
    exit 1
  fi
  debs=("$plix_scratch"/*.deb)
  [ -f "${debs[0]}" ] || { echo "cpack made no .deb:" >&2; echo "$log" >&2; exit 1; }
  plix_deb=${debs[0]}
}
