#!/usr/bin/env bash
# A second game started from a menu while one runs: besides the line on stderr, which nobody
# sees there, a message box in the window says it is already running. Closing the box ends it
# with status 1. Set KLIPSO_SCREENSHOTS=DIR to keep the screenshot of the box.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
command -v xdotool >/dev/null && command -v xwininfo >/dev/null || fail "xdotool or xwininfo is missing (bash tools/setup.sh installs them)"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER

# The first game holds the data folder, headless, until its script ends.
mkfifo "$WORK/fifo"
"$BIN" --headless --data-dir "$WORK/d" --script "$WORK/fifo" >"$WORK/first.out" 2>&1 &
first=$!
exec 3>"$WORK/fifo"
echo 'get lvl' >&3
wait_for_line "$WORK/first.out"

cat >"$WORK/second.sh" <<'SH'
#!/usr/bin/env bash
# Inside Xvfb: the second game, its box found by its title, shot, then closed with Enter (the
# keys go to the window under the pointer).
"$1" --data-dir "$2" 2>"$3/second.err" &
game=$!
for _ in $(seq 600); do
  line=$(xwininfo -root -tree | grep '"Klipso Clicker"' || true)
  [ -n "$line" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
[ -n "$line" ] || { echo "no message box"; kill "$game" 2>/dev/null; exit 1; }
id=$(awk '{print $1}' <<<"$line")
eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
sleep 0.5
if command -v import >/dev/null; then import -window root "$3/box.png" 2>/dev/null || true; fi
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool key Return
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then echo "the box did not close"; kill "$game"; exit 1; fi
wait "$game"
echo "status $?"
SH
out=$(xvfb-run -a -s "-screen 0 800x600x24" bash "$WORK/second.sh" "$BIN" "$WORK/d" "$WORK")
echo quit >&3
exec 3>&-
wait "$first"
[ "$out" = "status 1" ] || fail "second game in the window: $out ($(cat "$WORK/second.err"))"
grep -q "already running" "$WORK/second.err" || fail "no line on stderr: $(cat "$WORK/second.err")"
if [ -n "${KLIPSO_SCREENSHOTS:-}" ] && [ -s "$WORK/box.png" ]; then
  cp "$WORK/box.png" "$KLIPSO_SCREENSHOTS/already-running.png"
fi
echo ok
