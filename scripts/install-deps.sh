#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian packages. Safe to run twice.
set -euo pipefail
pkgs=(
  cmake ninja-build g++ lld ccache pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev zlib1g-dev libqt6sql6-sqlite libqt6sql6-psql
  libxlsxwriter-dev libsqlite3-dev libpq-dev libfontconfig-dev libfreetype-dev
  libgtest-dev googletest
  postgresql postgresql-client
  fonts-dejavu-core
  fonts-freefont-otf
  poppler-utils qpdf unzip xvfb xauth openbox xdotool x11-utils
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
