#!/usr/bin/env bash
# Kills a game playing in a real window (under Xvfb) with SIGKILL again and again: as headless,
# the save must always open, hold one consistent moment of play, and never go backwards.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
dir="$WORK/save"
last_gold=0
for round in $(seq 6); do
  fifo="$WORK/fifo$round"
  mkfifo "$fifo"
  rm -f "$WORK/pid"
  xvfb-run -a -s "-screen 0 540x960x24" bash -c 'echo $$ >"$0"; exec "$@"' "$WORK/pid" \
    "$BIN" --data-dir "$dir" --seed "$round" --script "$fifo" >"$WORK/out$round" 2>&1 &
  runner=$!
  feed_taps "$fifo"
  wait_for_line "$WORK/out$round"
  kill_at_random "$(cat "$WORK/pid")" "$runner"
  last_gold=$(check_round "$dir" "$round" "$last_gold") || fail "see above"
done
[ "${last_gold%.*}" -gt 0 ] || fail "no progress was ever saved"
echo ok
