#!/bin/sh
# tools/try-it while another one holds the simulated device: refused with a
# message that says so, before anything is built or started.
#   try_it_second_run.sh SOURCE_DIR SCRATCH_DIR
set -eu
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/Tandrivel"
export XDG_DATA_HOME="$scratch"
unset DISPLAY
status=0
out=$(flock "$scratch/Tandrivel/demo-device.lock" "$source_dir/tools/try-it" 2>&1) || status=$?
fail() { echo "FAIL: $*" >&2; echo "$out" >&2; exit 1; }
[ $status = 1 ] || fail "status $status, not 1"
echo "$out" | grep -q "tools/try-it is already running" || fail "no message about the other run"
echo "$out" | grep -q "Simulated oVq running" && fail "a second simulator was started"
[ -z "$(ls -A "$scratch/Tandrivel/demo-device")" ] || fail "the other run's device was touched"
rm -rf "$scratch"
