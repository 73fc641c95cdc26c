# Shared set-up of ./run and ./test: install what is missing, configure, build.
# Sourced, not run; expects PLIX_PACKAGES to list the Debian packages needed.

plix_missing_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ "${#missing[@]}" -eq 0 ] || printf '%s\n' "${missing[@]}"
}

plix_install_packages() {
  local missing
  mapfile -t missing < <(plix_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) or install sudo, then try again." >&2
      exit 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

plix_build() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" "$@"
  cmake --build "$build_dir" --parallel "$(nproc)"
}

# libxcb1-dev: the program asks an X11 window manager for its frame before showing a window.
# libzstd-dev: the undo history packs the bytes it keeps with zstd.
PLIX_BASE_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libgl-dev libxcb1-dev libzstd-dev fonts-liberation
  fontconfig)
# The install and package checks: desktop entry and AppStream validators, the MIME database compiler,
# what CPack needs to work out the package's dependencies, and lintian and mandoc to check the package and its
# manual pages.
PLIX_PACKAGING_CHECK_PACKAGES=(desktop-file-utils appstream shared-mime-info dpkg-dev file lintian mandoc)
# The window manager checks: a private X server, openbox to frame the windows,
# and xprop to see it is up.
PLIX_WINDOW_MANAGER_CHECK_PACKAGES=(xvfb openbox x11-utils)
