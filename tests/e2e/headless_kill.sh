#!/usr/bin/env bash
# Kills a playing game with SIGKILL again and again: the save must always open, hold one consistent
# moment of play, and never go backwards.
source "$(dirname "$0")/lib.bash"
dir="$WORK/save"
last_gold=0
for round in $(seq 12); do
  fifo="$WORK/fifo$round"
  mkfifo "$fifo"
  "$BIN" --headless --data-dir "$dir" --seed "$round" --script "$fifo" >"$WORK/out$round" 2>&1 &
  pid=$!
  ( echo 'get lvl'; while :; do printf 'tap 7\nframe\n'; done ) >"$fifo" 2>/dev/null &
  feeder=$!
  wait_for_line "$WORK/out$round" # playing, however long a loaded machine took to start it
  sleep "$((RANDOM % 2)).$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$feeder" 2>/dev/null || true
  wait "$feeder" 2>/dev/null || true
  state=$(printf 'prefs\nquit\n' | "$BIN" --headless --data-dir "$dir" --script -) || fail "round $round: the save did not open"
  ls "$dir" | grep -q damaged && fail "round $round: the save was damaged"
  last_gold=$(check_killed_save "$state" "$last_gold" "$round") || fail "see above"
done
[ "${last_gold%.*}" -gt 0 ] || fail "no progress was ever saved"
echo ok
