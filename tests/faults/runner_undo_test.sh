#!/usr/bin/env bash
# The fault runner leaves no immutable file and no mounted tmpfs behind: not
# when the host hangs past its time-out, and not when the runner itself is
# killed (the next run, or the tests' clean-up, undoes what it left).
#
# Usage: runner_undo_test.sh WORK_DIR RUNNER -DFAULT_HOST=... -DSTART_PLUGIN=... ...
# (the options of a fault run other than RUN_DIR, SCENARIO and EMULATOR).
# Needs root for chattr and mount; skipped (77) without.
set -u
work="$1" runner="$2"
shift 2
options=("$@")
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
passed() {  # what, failures before it
  [ "$failures" -eq "$2" ] && echo "ok   $1"
}

rm -rf "$work"
mkdir -p "$work"
# Stands in for the emulator: the host writes the game files when asked to,
# and every scenario hangs, after leaving the file "hanging" in the run
# directory.
hang="$work/hanging-emulator"
printf '#!/bin/sh\n[ "$2" = write-files ] && exec "$@"\n: >hanging\nexec sleep 600\n' >"$hang"
chmod +x "$hang"

# What a run left below `dir`: a mount on it, immutable files in it.
leftovers() {
  local dir="$1"
  [ -e "$dir" ] || return 0
  mountpoint -q "$dir" && echo "tmpfs still mounted on $dir"
  find "$dir" -type f -exec lsattr {} + 2>/dev/null | awk '$1 ~ /i/ { print "immutable: " $2 }'
}

# This test itself never leaves the machine broken, whatever the runner did.
undo_all() {
  local dir
  for dir in "$work"/runs/*; do
    [ -e "$dir" ] || continue
    chattr -R -i "$dir" 2>/dev/null
    while mountpoint -q "$dir"; do umount -l "$dir" || break; done
    chattr -R -i "$dir" 2>/dev/null
  done
  rm -rf "$work"
}
trap undo_all EXIT

if ! mkdir -p "$work/probe" || ! mount -t tmpfs -o size=1m tmpfs "$work/probe" 2>/dev/null; then
  echo "skipped: cannot mount a tmpfs here"
  exit 77
fi
umount "$work/probe"

run() {  # scenario, run dir, more options: the runner, stopped after 60 s
  timeout -s KILL 60 cmake -DRUN_DIR="$2" -DSCENARIO="$1" "${options[@]}" "${@:3}" -P "$runner" >"$work/run.log" 2>&1
}

# The host hangs: the runner stops it, says so, and undoes everything.
for scenario in read-only full-disk; do
  before=$failures
  dir="$work/runs/hang-$scenario"
  run "$scenario" "$dir" -DEMULATOR="$hang" -DHOST_TIMEOUT=3
  status=$?
  if [ "$status" -eq 137 ]; then
    fail "$scenario, host hangs: the runner hung as well"
  elif [ "$status" -eq 0 ]; then
    fail "$scenario, host hangs: the runner reported success"
  fi
  grep -q "ended with" "$work/run.log" || fail "$scenario, host hangs: no reason given: $(tail -n 3 "$work/run.log")"
  left="$(leftovers "$dir")"
  [ -z "$left" ] || fail "$scenario, host hangs: $left"
  passed "$scenario, host hangs: stopped, reported, undone" "$before"
done

# The runner is killed while the host hangs; then `again` runs in its place:
# the same scenario with the real host, or the clean-up.
killed_then() {  # scenario, again
  local scenario="$1" again="$2" dir="$work/runs/killed-$1-$2" pid left before=$failures
  setsid cmake -DRUN_DIR="$dir" -DSCENARIO="$scenario" "${options[@]}" -DEMULATOR="$hang" -P "$runner" \
    >"$work/killed.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -e "$dir/hanging" ] && break
    sleep 0.2
  done
  kill -KILL -- "-$pid"
  wait "$pid" 2>/dev/null
  if [ -z "$(leftovers "$dir")" ]; then
    fail "$scenario killed: nothing to undo, the test is broken: $(tail -n 3 "$work/killed.log")"
    return
  fi
  if [ "$again" = run ]; then
    run "$scenario" "$dir" || fail "$scenario killed, then run again: $(tail -n 5 "$work/run.log")"
  else
    run "" "$dir" -DCLEAN_ONLY=ON || fail "$scenario killed, then cleaned up: $(tail -n 5 "$work/run.log")"
    [ -e "$dir" ] && fail "$scenario killed, then cleaned up: $dir still there"
  fi
  left="$(leftovers "$dir")"
  [ -z "$left" ] || fail "$scenario killed, then $again: $left"
  passed "$scenario killed, then $again: undone" "$before"
}
killed_then read-only clean
killed_then full-disk run

echo "$failures failed"
[ "$failures" -eq 0 ]
