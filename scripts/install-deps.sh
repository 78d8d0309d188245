#!/bin/sh
# Installs the Debian packages the build and the tests need. Safe to run again.
set -eu

PACKAGES="build-essential cmake ninja-build ccache pkg-config python3 \
  juce-modules-source \
  libasound2-dev libcurl4-gnutls-dev libflac-dev libvorbis-dev libogg-dev \
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev \
  libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev fonts-dejavu-core \
  libgtest-dev libbenchmark-dev \
  xvfb xauth x11-utils x11-apps imagemagick xdotool"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
