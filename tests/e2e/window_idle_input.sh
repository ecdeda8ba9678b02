#!/usr/bin/env bash
# A returning player's game idles in a real window (under Xvfb), where between frames the loop
# has SDL read the display only when it sent something: clicks on the Tuber and Space, sent by
# the display after seconds of nothing, each tap the Tuber once, and SIGTERM still ends the game
# with the taps saved.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool is missing (bash tools/setup.sh installs it)"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER

play "$WORK/d" 'set postac100 int 100' 'set dziala int 100' 'set pseudonim string Idle' 'set pseudonimwpis int 1' \
  'set options.reduced_motion int 1' quit >/dev/null

cat >"$WORK/inside.sh" <<'SH'
#!/usr/bin/env bash
# Inside Xvfb: the game unscripted, idle for a while between the player's taps.
"$1" --data-dir "$2" 2>"$3/game.err" &
game=$!
for _ in $(seq 600); do
  wid=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | tail -1 || true)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "no window"; kill "$game"; exit 1; }
sleep 3 # settled: nothing on screen changes, nothing comes from the display
for _ in 1 2 3; do
  xdotool mousemove --window "$wid" 270 277 click 1
  sleep 0.7
done
xdotool windowfocus --sync "$wid" 2>/dev/null || true
for _ in 1 2; do
  xdotool key --window "$wid" space
  sleep 0.7
done
kill -TERM "$game"
wait "$game"
echo "status $?"
SH
out=$(xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/inside.sh" "$BIN" "$WORK/d" "$WORK")
[ "$out" = "status 0" ] || fail "the game in the window: $out ($(cat "$WORK/game.err"))"
taps=$(play "$WORK/d" "get stats.taps" quit)
[ "$taps" = 5 ] || fail "3 clicks and 2 presses of Space made: $taps"
echo ok
