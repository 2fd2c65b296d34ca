#!/usr/bin/env bash
# Runs programs on a Linux kernel with CAN: boots user-mode Linux once, with the host's files as
# its root, loads the CAN modules, makes vcan0 and vcan1, runs each program in turn and leaves its
# output and exit status in RESULTS, then powers off.
#
#   run-in-uml.sh RESULTS PROGRAM...          boot and run; exits 77 when user-mode Linux
#                                             cannot start here, with the reason
#   run-in-uml.sh --report RESULTS NAME       print the program's output, exit with its status
#                                             (77 when the boot was skipped)
#
# The kernel has one CPU. The whole run is bounded by UML_LIMIT seconds (default 300) and each
# program by UML_PROGRAM_LIMIT (default 90); nothing of it outlives the run.
set -euo pipefail
skipped=77

if [ "${1:-}" = --report ]; then
  results=$2 name=$3
  if [ -f "$results/skipped" ]; then
    echo "skipped: $(cat "$results/skipped")"
    exit $skipped
  fi
  [ -f "$results/$name.out" ] && cat "$results/$name.out"
  if [ ! -f "$results/$name.rc" ]; then
    echo "$name did not finish inside user-mode Linux (see $results/console.log)"
    exit 1
  fi
  exit "$(cat "$results/$name.rc")"
fi

results=$(realpath -m "$1")
shift
rm -rf "$results"
mkdir -p "$results/tmp"
skip() {
  echo "$1" >"$results/skipped"
  echo "skipped: $1"
  exit $skipped
}

uml=$(command -v linux.uml) || skip "linux.uml not found (Debian package user-mode-linux)"
[ -x /usr/sbin/insmod ] || skip "/usr/sbin/insmod not found (Debian package kmod)"
command -v ip >/dev/null || skip "ip not found (Debian package iproute2)"
modules=$(ls -d /usr/lib/uml/modules/*/ 2>/dev/null | head -n 1 || true)
[ -n "$modules" ] || skip "no modules under /usr/lib/uml/modules"

programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done

# The init script runs inside, as root, at the same paths as here.
init=$results/init.sh
{
  echo '#!/bin/sh'
  echo 'PATH=/usr/sbin:/usr/bin:/sbin:/bin'
  echo "results='$results'"
  cat <<'EOF'
echo started >"$results/started"
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /dev/pts && mount -t devpts devpts /dev/pts
kernel=/usr/lib/uml/modules/$(uname -r)/kernel
ready=yes
for module in net/can/can.ko net/can/can-raw.ko drivers/net/can/dev/can-dev.ko \
              drivers/net/can/vcan.ko drivers/net/can/slcan/slcan.ko; do
  insmod "$kernel/$module" || ready=no
done
for interface in vcan0 vcan1; do
  { ip link add dev $interface type vcan && ip link set $interface up; } || ready=no
done
if [ $ready = yes ]; then
  echo ready >"$results/ready"
EOF
  for program in "${programs[@]}"; do
    name=$(basename "$program")
    echo "  TEST_TMPDIR='$results/tmp/' timeout -k 5 ${UML_PROGRAM_LIMIT:-90} '$program' >'$results/$name.out' 2>&1"
    echo "  echo \$? >'$results/$name.rc'"
  done
  cat <<'EOF'
fi
sync
poweroff -f
EOF
} >"$init"
chmod +x "$init"

# Its own session, so that whatever is left of it when the time is up goes with it.
start=$(date +%s%N)
setsid timeout -k 5 "${UML_LIMIT:-300}" "$uml" mem=256M rootfstype=hostfs rootflags=/ rw init="$init" \
  con=null con0=fd:0,fd:1 </dev/null >"$results/console.log" 2>&1 &
uml_pid=$!
trap 'kill -KILL -- -$uml_pid 2>/dev/null || true' EXIT
status=0
wait "$uml_pid" || status=$?
kill -KILL -- -"$uml_pid" 2>/dev/null || true
trap - EXIT
end=$(date +%s%N)
echo "user-mode Linux ran $(((end - start) / 1000000)) ms"

if [ ! -f "$results/started" ]; then
  skip "user-mode Linux did not start (status $status): $(grep -v '^$' "$results/console.log" | tail -n 3 | tr '\n' ' ')"
fi
if [ ! -f "$results/ready" ]; then
  echo "the CAN modules or vcan0/vcan1 could not be set up inside:"
  tail -n 30 "$results/console.log"
  exit 1
fi
[ "$status" -eq 124 ] && echo "user-mode Linux was stopped at its time limit"
failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  if [ ! -f "$results/$name.rc" ]; then
    echo "$name: did not finish"
    failed=1
  else
    echo "$name: exit status $(cat "$results/$name.rc")"
  fi
done
exit $failed
