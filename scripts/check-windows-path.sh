#!/usr/bin/env bash
# Checks, under Wine, the installer's offer to put the program's folder on PATH:
# `check-windows-path.sh SETUP.exe`, with WINEPREFIX set to a prefix of the check's own and nothing
# installed in it. Each case sets the system PATH, installs silently, checks PATH, uninstalls and
# checks PATH again: the installer adds its folder and the uninstaller takes off that entry only;
# with /NOPATH, with the folder on PATH already, or with a PATH too long for the installer's
# strings, PATH stays as it was. Leaves PATH as it found it.
set -euo pipefail
setup=$1
env_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
folder='C:\Program Files\Orvandel'
fail() { echo "check-windows-path: $*" >&2; exit 1; }

path_now() { wine reg query "$env_key" /v Path 2>/dev/null | tr -d '\r' | sed -n 's/^    Path    REG_[A-Z_]*    //p'; }
set_path() { wine reg add "$env_key" /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1; }
install() { wine "$setup" /S "$@" </dev/null >/dev/null 2>&1; wineserver -w; }
uninstall() { wine "$folder\\uninstall.exe" /S </dev/null >/dev/null 2>&1; wineserver -w; }
same() { [ "$(path_now)" = "$1" ] || fail "$2: PATH is $(path_now), not $1"; }

original=$(path_now)
[ -n "$original" ] || fail "the prefix has no system PATH"
trap 'set_path "$original"' EXIT
before="$original;C:\\Other tool"

# Installed with the option, the folder is on PATH, and orvandel-cli runs from a console anywhere.
set_path "$before"
install
same "$before;$folder" "installed"
ran=$(wine cmd /c 'cd /d C:\windows && orvandel-cli --version' </dev/null 2>&1 | tr -d '\r') ||
  fail "orvandel-cli did not run from C:\\windows: $ran"
[ "$ran" = "orvandel-cli $(sed -n 's/^project(Orvandel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "orvandel-cli --version from C:\\windows said: $ran"
uninstall
same "$before" "uninstalled"
# Entries of other programs stay as they are, an empty one and a closing `;` too.
odd="$original;;C:\\Last;"
set_path "$odd"
install
same "$odd$folder;" "installed on a PATH that ends in ;"
uninstall
same "$odd" "uninstalled from a PATH that ended in ;"
echo "the installer put its folder on PATH, orvandel-cli ran from any folder, and the uninstaller took off that entry only"

# Unticked, or with the folder on PATH already (the user's own entry), PATH is left alone.
set_path "$before"
install /NOPATH
same "$before" "installed with /NOPATH"
uninstall
same "$before" "uninstalled after /NOPATH"
own="$original;c:\\program files\\orvandel\\;C:\\Last"
set_path "$own"
install
same "$own" "installed with the folder on PATH already"
uninstall
same "$own" "uninstalled, the folder having been on PATH before"
echo "with /NOPATH, or with the folder on PATH already, PATH stayed as it was"

# A PATH longer than the installer's strings hold is never written: the install goes on without it.
long="$original;C:\\$(printf 'x%.0s' $(seq 1 1000))"
set_path "$long"
install
same "$long" "installed on a PATH that is too long"
[ -f "$WINEPREFIX/drive_c/Program Files/Orvandel/orvandel-cli.exe" ] ||
  fail "the install stopped on a PATH that is too long"
uninstall
same "$long" "uninstalled from a PATH that is too long"
# Nor one that grew too long after the install: the uninstaller leaves the entry to the user.
set_path "$before"
install
long="$before;$folder;C:\\$(printf 'y%.0s' $(seq 1 1000))"
set_path "$long"
uninstall
same "$long" "uninstalled from a PATH that grew too long"
echo "a PATH too long to change safely stayed as it was, on install and on uninstall"
