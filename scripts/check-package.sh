#!/usr/bin/env bash
# Inspects the built packages with dpkg-deb: their files, their dependencies and the man page. As
# root it also installs the program's package with apt-get, checks that both programs bind the
# packaged library, that orvandel-cli runs and man finds its page, and removes it again, checking
# that nothing is left behind. Then it checks the Windows packages
# (scripts/check-windows-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/package/orvandel_1.0.0.1_amd64.deb
dev=build/package/libhalbrik-dev_1.0.0.1_amd64.deb
multiarch=$(gcc -print-multiarch)
libdir=/usr/lib/$multiarch
fail() { echo "check-package: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
for f in /usr/bin/orvandel /usr/bin/orvandel-cli $libdir/libHalbrik.so.1 $libdir/libHalbrik.so.1.0.0 \
         /usr/share/applications/org.orvandel.Orvandel.desktop \
         /usr/share/icons/hicolor/16x16/apps/org.orvandel.Orvandel.png \
         /usr/share/icons/hicolor/32x32/apps/org.orvandel.Orvandel.png \
         /usr/share/man/man1/orvandel-cli.1.gz; do
  files "$program" | grep -qx "$f" || fail "$program lacks $f"
done
for f in /usr/include/Halbrik.h /usr/include/HalbrikRecords.h $libdir/libHalbrik.so $libdir/pkgconfig/halbrik.pc; do
  files "$dev" | grep -qx "$f" || fail "$dev lacks $f"
done
files "$program" | grep -q "include/\|\.pc$" && fail "$program carries development files"

depends=$(dpkg-deb -f "$program" Depends)
for d in libqt6widgets6 qt6-qpa-plugins fonts-arphic-uming; do
  grep -qw "$d" <<<"$depends" || fail "$program does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$dev" Depends)" = "orvandel (= 1.0.0.1)" ] || fail "$dev does not depend on this orvandel"
# Each package's own summary line, and the rest a paragraph, not verbatim text.
for p in "$program|CANopen master module set-up" "$dev|CANopen master module library: development files"; do
  description=$(dpkg-deb -f "${p%%|*}" Description)
  [ "$(head -n1 <<<"$description")" = "${p#*|}" ] || fail "${p%%|*}'s summary: $(head -n1 <<<"$description")"
  grep -q '^  ' <<<"$description" && fail "${p%%|*}'s description has verbatim lines: $description"
done
echo "package contents and dependencies are as expected"
echo "  Depends: $depends"

# The packaged man page renders without a warning from man or groff.
dpkg-deb --fsys-tarfile "$program" | tar -x -C "$tmp" ./usr/share/man/man1/orvandel-cli.1.gz
complaints=$(MANWIDTH=80 man --warnings -l "$tmp/usr/share/man/man1/orvandel-cli.1.gz" 2>&1 >/dev/null)
[ -z "$complaints" ] || fail "man warns about orvandel-cli.1.gz: $complaints"
echo "orvandel-cli.1.gz renders without warnings"

if [ "$(id -u)" -eq 0 ] && [ -z "$(dpkg-query -W -f='${Status}' orvandel 2>/dev/null | grep ' installed')" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "./$program" >/dev/null
  trap 'apt-get purge -y -q orvandel >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
  # With /lib merged into /usr/lib the loader may name the same file by either path.
  for p in orvandel orvandel-cli; do
    bound=$(ldd /usr/bin/$p | awk '/libHalbrik\.so\.1 =>/ {print $3}')
    [ -n "$bound" ] && [ "$(readlink -f "$bound")" = "$(readlink -f "$libdir/libHalbrik.so.1")" ] ||
      fail "installed $p binds '$bound', not $libdir/libHalbrik.so.1"
    readelf -d /usr/bin/$p | grep -q "RPATH\|RUNPATH" && fail "installed $p has a built-in library path"
  done
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/orvandel 2>&1 || true)
  grep -q "no display" <<<"$out" || fail "orvandel without a display said: $out"
  # orvandel-cli on the default bus, the simulated one, with no setting of the caller's in the way.
  out=$(/usr/bin/orvandel-cli --version 2>&1) || fail "orvandel-cli --version failed: $out"
  [ "$out" = "orvandel-cli 1.0.0.1" ] || fail "orvandel-cli --version said: $out"
  out=$(env -u HALBRIK_SLOT0 XDG_CONFIG_HOME="$tmp" /usr/bin/orvandel-cli show 1 2>&1) ||
    fail "orvandel-cli show 1 failed: $out"
  grep -q "^RxPDO 201$" <<<"$out" || fail "orvandel-cli show 1 said: $out"
  # A slim image may tell dpkg to leave manual pages out; then there is nothing to find.
  if grep -rqsE '^path-exclude[= ]/usr/share/man' /etc/dpkg/dpkg.cfg.d; then
    echo "dpkg leaves out /usr/share/man here: man -w orvandel-cli not checked"
  else
    found=$(man -w orvandel-cli 2>&1) || fail "man -w orvandel-cli: $found"
    [ "$found" = /usr/share/man/man1/orvandel-cli.1.gz ] || fail "man -w orvandel-cli found $found"
  fi
  installed=$(dpkg -L orvandel | grep -v '^/\.$')
  apt-get purge -y -q orvandel >/dev/null
  trap 'rm -rf "$tmp"' EXIT
  pkg-config --exists halbrik 2>/dev/null && fail "halbrik.pc is still found after removal"
  for f in $installed; do
    [ -f "$f" ] || [ -L "$f" ] || continue
    fail "$f is left behind after removal"
  done
  echo "installed with apt-get: both programs bound $libdir/libHalbrik.so.1, orvandel-cli ran and man"
  echo "  found its page; removed without a trace"
fi

# The Windows packages: their contents, and an install, a start and an uninstall under Wine.
bash scripts/check-windows-package.sh
