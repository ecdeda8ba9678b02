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
  feed_taps "$fifo"
  wait_for_line "$WORK/out$round" # playing, however long a loaded machine took to start it
  kill_at_random "$pid" "$pid"
  last_gold=$(check_round "$dir" "$round" "$last_gold") || fail "see above"
done
[ "${last_gold%.*}" -gt 0 ] || fail "no progress was ever saved"
echo ok
