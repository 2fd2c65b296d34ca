#!/usr/bin/env bash
# Builds the packages into build/package/: the Debian ones, orvandel_1.0.0.1_amd64.deb (the
# program, orvandel-cli and its man page, and the simulated libHalbrik they run on) and
# libhalbrik-dev_1.0.0.1_amd64.deb (headers, pkg-config); and the Windows ones,
# orvandel-1.0.0.1-win32.zip (a folder to run from) and orvandel-1.0.0.1-setup.exe (an installer
# made with NSIS), both with orvandel.exe, orvandel-cli.exe and Halbrik.dll.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset package
ls -1 build/package/*.deb

version=$(sed -n 's/^project(Orvandel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target orvandel orvandel-cli Halbrik
name=orvandel-$version-win32
stage=build/package/windows/$name
rm -rf build/package/windows
mkdir -p "$stage"
cp build/win32/orvandel.exe build/win32/orvandel-cli.exe build/win32/Halbrik.dll README.md "$stage/"
(cd build/package/windows && rm -f "../$name.zip" && zip -q -r -X "../$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSOURCE="$PWD/$stage" -DOUTFILE="$PWD/build/package/orvandel-$version-setup.exe" \
  packaging/windows/orvandel.nsi
ls -1 "build/package/$name.zip" "build/package/orvandel-$version-setup.exe"
