#!/bin/sh
# Installs what the project needs on a Debian 12 machine and prepares the
# project's own Wine prefix. Safe to run again: installed packages are
# skipped and an existing prefix is reused.
#
# Usage: scripts/setup.sh [build-directory]
set -eu

BUILD_DIR=${1:-build}

PACKAGES="
  make cmake g++ pkg-config
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  googletest libgtest-dev libgmock-dev
  nlohmann-json3-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev libxml2-utils
  libjpeg-dev libtiff-dev
  clang libclang-rt-14-dev
  wine wine64
  xvfb x11-utils xdotool imagemagick
  cups cups-bsd printer-driver-cups-pdf libcups2 poppler-utils
  fonts-urw-base35 fonts-liberation2 fonts-wine fontconfig
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  else
    SUDO=
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

"$(dirname "$0")/cups.sh"
"$(dirname "$0")/wineprefix.sh" "$BUILD_DIR"
