#!/usr/bin/env bash
# Checks the Windows packages in build/package/: what the zip and the installer hold, and, under
# Wine in a prefix of its own, that the installer installs silently, that the programs it installed
# start and run on the Halbrik.dll beside them, and that the uninstaller leaves nothing behind; then
# the installer's offer to put its folder on PATH (scripts/check-windows-path.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# One X display for every Wine run: the prefix's desktop process keeps the display it started on.
if [ -z "${ORVANDEL_WINE_DISPLAY:-}" ]; then
  exec env -u DISPLAY ORVANDEL_WINE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
version=$(sed -n 's/^project(Orvandel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build/package/orvandel-$version-win32.zip
setup=build/package/orvandel-$version-setup.exe
pose=build/win32/tests/win32gui/orvandel_win32_pose.exe
fail() { echo "check-windows-package: $*" >&2; exit 1; }

[ -f "$zip" ] && [ -f "$setup" ] || fail "build the packages first: bash scripts/package.sh"
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
want="orvandel-$version-win32/ orvandel-$version-win32/Halbrik.dll orvandel-$version-win32/README.md"
want+=" orvandel-$version-win32/orvandel-cli.exe orvandel-$version-win32/orvandel.exe "
[ "$listed" = "$want" ] || fail "$zip holds: $listed"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"
for f in orvandel.exe orvandel-cli.exe Halbrik.dll; do
  cmp -s "$unpacked/orvandel-$version-win32/$f" "build/win32/$f" || fail "$zip's $f is not the one built"
done
echo "the zip holds orvandel.exe, orvandel-cli.exe, Halbrik.dll and README.md in orvandel-$version-win32/"

[ -f "$pose" ] || cmake --build --preset win32 --target orvandel_win32_pose >/dev/null
export WINEPREFIX=$PWD/build/package/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
tests/wine/make-prefix.sh "$WINEPREFIX"
c=$WINEPREFIX/drive_c
# What Wine's own runs change (temporary files, its logs) is not the installer's to clean up.
snapshot() { (cd "$c" && find . -path '*/[Tt]emp' -prune -o -print | sort); }
snapshot >"$unpacked/before"

wine "$setup" /S </dev/null >/dev/null 2>&1
wineserver -w
installed="$c/Program Files/Orvandel"
for f in orvandel.exe orvandel-cli.exe Halbrik.dll README.md uninstall.exe; do
  [ -f "$installed/$f" ] || fail "the installer did not put $f into Program Files\\Orvandel"
done
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvandel"
[ -f "$menu/Orvandel.lnk" ] || fail "no Start-menu entry in the all-users Start menu"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvandel'
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
grep -q "DisplayName.*REG_SZ.*Orvandel" <<<"$entry" || fail "the uninstall entry has no DisplayName: $entry"
grep -q 'UninstallString.*REG_SZ.*"C:\\Program Files\\Orvandel\\uninstall.exe"' <<<"$entry" ||
  fail "the uninstall entry's UninstallString: $entry"
echo "installed silently: Program Files\\Orvandel, the Start-menu entry, the uninstall entry"

# The installed program starts, and Initial Master and Add Node run on the installed Halbrik.dll.
started=$(echo | wine "$pose" 'C:\Program Files\Orvandel\orvandel.exe' 2>&1) ||
  fail "the installed program did not start and close: $started"
wineserver -w
echo "the installed program started, ran on its Halbrik.dll and closed"

# The installed console program answers, and reads node 1 on the default bus, the simulated one,
# through the same Halbrik.dll. Its output goes to a file, read without Windows' line ends.
cli='C:\Program Files\Orvandel\orvandel-cli.exe'
wine "$cli" --version </dev/null >"$unpacked/version.txt" 2>&1 ||
  fail "the installed orvandel-cli.exe --version failed: $(cat "$unpacked/version.txt")"
[ "$(tr -d '\r' <"$unpacked/version.txt")" = "orvandel-cli $version" ] ||
  fail "the installed orvandel-cli.exe --version said: $(cat "$unpacked/version.txt")"
env -u HALBRIK_SLOT0 wine "$cli" show 1 </dev/null >"$unpacked/show.txt" 2>&1 ||
  fail "the installed orvandel-cli.exe show 1 failed: $(cat "$unpacked/show.txt")"
tr -d '\r' <"$unpacked/show.txt" | grep -q "^RxPDO 201$" ||
  fail "the installed orvandel-cli.exe show 1 said: $(cat "$unpacked/show.txt")"
wineserver -w
echo "the installed orvandel-cli.exe told its version and showed node 1 on the simulated bus"

wine "C:\\Program Files\\Orvandel\\uninstall.exe" /S </dev/null >/dev/null 2>&1
wineserver -w
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left behind"
left=$(comm -13 "$unpacked/before" <(snapshot))
[ -z "$left" ] || fail "left behind after uninstalling: $left"
echo "uninstalled: nothing left behind"
bash scripts/check-windows-path.sh "$setup"
rm -rf "$WINEPREFIX"
