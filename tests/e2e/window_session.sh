#!/usr/bin/env bash
# The real binary in a real window under Xvfb: the main screen is drawn, taps change the coin
# text, a level-up shows its panel, and a second start finds the same coins and level. Set
# KLIPSO_SCREENSHOTS=DIR to keep the screenshots.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# Mesa's GL driver leaves a few allocations behind and is unloaded before the leak check, so
# they cannot even be named; the window back end's own leaks are checked by the unit tests,
# which draw through SDL's software renderer.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

window() {
  local dir="$1"; shift
  printf '%s\n' "$@" >"$WORK/script"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --data-dir "$dir" --seed 1 --script "$WORK/script"
}

# Players without a graphics driver get SDL's software renderer, the others OpenGL: both draw.
for renderer in software opengl; do
  export SDL_RENDER_DRIVER=$renderer
  out=$(window "$WORK/save-$renderer" "screenshot $WORK/first.png" "frame 10" "screenshot $WORK/main.png" "tap 100" "frame 20" \
  "screenshot $WORK/levelup.png" "frame 200" "screenshot $WORK/after.png" \
  "press ShowLeaderboard" "frame 2" "screenshot $WORK/leaderboards.png" "press close_boards" "frame 2" \
  "get gold" "get lvl" "quit")
  [ "$out" = $'100.0\n2' ] || fail "$renderer: after 100 taps in the window: $out"
  for shot in first main levelup after leaderboards; do [ -s "$WORK/$shot.png" ] || fail "no screenshot $shot.png"; done

  /usr/bin/python3 - "$WORK" <<'PY' || fail "$renderer: the screenshots do not show what a player should see"
import sys
from PIL import Image, ImageChops, ImageStat
work = sys.argv[1]
shot = {n: Image.open(f"{work}/{n}.png").convert("RGB") for n in ("first", "main", "levelup", "after", "leaderboards")}
problems = []
if shot["main"].size != (540, 960):
    problems.append(f"the window is {shot['main'].size}, not 540x960")
colours = len(shot["main"].getcolors(1 << 20) or [])
if colours < 200:
    problems.append(f"the main screen has {colours} colours: it looks blank")
def differs(a, b, box):
    diff = ImageChops.difference(shot[a].crop(box), shot[b].crop(box))
    return sum(ImageStat.Stat(diff).mean)
coins = (80, 8, 460, 56)  # the coin text along the top
if differs("main", "after", coins) < 1.0:
    problems.append("the coin text did not change after 100 taps")
def red(name):  # the level-up panel's ribbon
    px = shot[name].crop((52, 300, 150, 350)).getdata()
    return sum(1 for r, g, b in px if r > 190 and g < 90 and b < 90)
if red("levelup") < 2500:
    problems.append(f"no level-up panel while it should show ({red('levelup')} ribbon pixels)")
if red("first") > 200 or red("main") > 200 or red("after") > 200:
    problems.append("the level-up panel shows when it should not")
def brightness(name, box):
    return sum(ImageStat.Stat(shot[name].crop(box)).mean) / 3
# The board screen dims what is behind it and shows its white card in the middle.
if brightness("leaderboards", (0, 0, 540, 60)) > brightness("main", (0, 0, 540, 60)) - 40:
    problems.append("the board screen does not cover the main screen")
if brightness("leaderboards", (120, 400, 420, 600)) < 200:
    problems.append("the board screen's card is missing")
for p in problems:
    print("FAIL:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
  if [ -n "${KLIPSO_SCREENSHOTS:-}" ] && [ "$renderer" = opengl ]; then
    mkdir -p "$KLIPSO_SCREENSHOTS" && cp "$WORK"/*.png "$KLIPSO_SCREENSHOTS"/
  fi
done
unset SDL_RENDER_DRIVER

# Quitting saved: a second start in the window finds the same coins and level.
again=$(window "$WORK/save-opengl" "get gold" "get lvl")
[ "$again" = $'100.0\n2' ] || fail "the second start did not resume: $again"

# Without a display the game says so in one line and suggests the headless mode.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --data-dir "$WORK/nodisplay" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "without a display the exit status is $status, not 1"
[ "$(wc -l <<<"$message")" -eq 1 ] || fail "without a display it said more than one line: $message"
grep -q "no display" <<<"$message" && grep -q -- "--headless" <<<"$message" || fail "without a display: $message"
echo ok
