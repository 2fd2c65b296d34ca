#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the packaging need, for Linux and for
# the 32-bit Windows build tested under Wine. Packages already present are left alone; run as root
# or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  can-utils libsocketcan-dev
  libcli11-dev nlohmann-json3-dev
  fonts-arphic-uming
  xvfb xauth x11-apps imagemagick libxcb1-dev
  dpkg-dev file desktop-file-utils binutils man-db
  user-mode-linux kmod iproute2
  g++-mingw-w64-i686 mingw-w64-tools nsis zip unzip
  wine wine32:i386 wine64
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Wine's 32-bit half comes from the i386 architecture.
added_arch=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  added_arch=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$added_arch" -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
[ ${#missing[@]} -eq 0 ] && exit 0
# The i386 twins of installed amd64 libraries must be of the same version, so apt may upgrade
# those amd64 packages too; it is allowed to.
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
