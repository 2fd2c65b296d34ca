#!/usr/bin/env bash
# Inspects the built packages with dpkg-deb: their files and their dependencies. As root it also
# installs the program's package with apt-get, checks that the program binds the packaged
# library, and removes it again, checking that nothing is left behind. Then it checks the Windows
# packages (scripts/check-windows-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/package/orvandel_1.0.0.1_amd64.deb
dev=build/package/libhalbrik-dev_1.0.0.1_amd64.deb
multiarch=$(gcc -print-multiarch)
libdir=/usr/lib/$multiarch
fail() { echo "check-package: $*" >&2; exit 1; }

files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
for f in /usr/bin/orvandel $libdir/libHalbrik.so.1 $libdir/libHalbrik.so.1.0.0 \
         /usr/share/applications/org.orvandel.Orvandel.desktop \
         /usr/share/icons/hicolor/16x16/apps/org.orvandel.Orvandel.png \
         /usr/share/icons/hicolor/32x32/apps/org.orvandel.Orvandel.png; do
  files "$program" | grep -qx "$f" || fail "$program lacks $f"
done
for f in /usr/include/Halbrik.h $libdir/libHalbrik.so $libdir/pkgconfig/halbrik.pc; do
  files "$dev" | grep -qx "$f" || fail "$dev lacks $f"
done
files "$program" | grep -q "include/\|\.pc$" && fail "$program carries development files"

depends=$(dpkg-deb -f "$program" Depends)
for d in libqt6widgets6 qt6-qpa-plugins fonts-arphic-uming; do
  grep -qw "$d" <<<"$depends" || fail "$program does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$dev" Depends)" = "orvandel (= 1.0.0.1)" ] || fail "$dev does not depend on this orvandel"
echo "package contents and dependencies are as expected"
echo "  Depends: $depends"

if [ "$(id -u)" -eq 0 ] && [ -z "$(dpkg-query -W -f='${Status}' orvandel 2>/dev/null | grep ' installed')" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "./$program" >/dev/null
  trap 'apt-get purge -y -q orvandel >/dev/null 2>&1 || true' EXIT
  # With /lib merged into /usr/lib the loader may name the same file by either path.
  bound=$(ldd /usr/bin/orvandel | awk '/libHalbrik\.so\.1 =>/ {print $3}')
  [ -n "$bound" ] && [ "$(readlink -f "$bound")" = "$(readlink -f "$libdir/libHalbrik.so.1")" ] ||
    fail "installed orvandel binds '$bound', not $libdir/libHalbrik.so.1"
  readelf -d /usr/bin/orvandel | grep -q "RPATH\|RUNPATH" && fail "installed orvandel has a built-in library path"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/orvandel 2>&1 || true)
  grep -q "no display" <<<"$out" || fail "orvandel without a display said: $out"
  installed=$(dpkg -L orvandel | grep -v '^/\.$')
  apt-get purge -y -q orvandel >/dev/null
  trap - EXIT
  pkg-config --exists halbrik 2>/dev/null && fail "halbrik.pc is still found after removal"
  for f in $installed; do
    [ -f "$f" ] || [ -L "$f" ] || continue
    fail "$f is left behind after removal"
  done
  echo "installed with apt-get, bound $libdir/libHalbrik.so.1, removed without a trace"
fi

# The Windows packages: their contents, and an install, a start and an uninstall under Wine.
bash scripts/check-windows-package.sh
