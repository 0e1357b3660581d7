#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: it checks what
# is installed first and only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  # build (g++'s plugin headers build the field check's plugin, tools/fieldcheck)
  cmake ninja-build ccache g++ clang lld pkg-config gcc-12-plugin-dev
  # libraries
  libexpected-dev libfmt-dev nlohmann-json3-dev libsdl2-dev libepoxy-dev
  glslang-tools libimgui-dev libssl-dev ca-certificates libboost-dev
  libstb-dev zlib1g-dev libsndfile1-dev libfreetype-dev
  # the game: the update banner's Download opens its link through xdg-open
  xdg-utils
  # fonts copied into the game's assets at build time
  fonts-inter fonts-lato fonts-dejavu-core fonts-noto-core
  # tests and benchmarks (python3 runs the layering check, universal-ctags
  # lists the functions the sources define for the unreached check, xdotool drives the
  # game's window under Xvfb and imagemagick's import takes the window shots of
  # velmora/window_tests/hud_xdotool.sh)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick python3
  universal-ctags
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "setup: missing packages (${missing[*]}) and neither root nor sudo available" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
