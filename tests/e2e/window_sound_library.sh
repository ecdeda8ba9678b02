#!/usr/bin/env bash
# The sound library is loaded only where there is sound: with an output that does not open, the
# game never loads SDL2_mixer (nor the decoders' libraries it pulls in); with one that opens, it
# does and plays. SDL's disk driver stands in for both: it writes what it plays to a file, and
# cannot open one in a folder that is not there.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
printf 'frame 1\nwait 10\nquit\n' >"$WORK/script"
# run NAME SOUND_FILE: plays the script; the libraries loaded go to $WORK/NAME.libs.*
run() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2" LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/$1.libs" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --data-dir "$WORK/$1" --script "$WORK/script" \
    >"$WORK/$1.out" 2>&1 || fail "the window did not run ($1): $(tail -3 "$WORK/$1.out")"
}
run silent "$WORK/no-such-folder/sound.raw"
# grep reads the logs itself: under pipefail, cat cut off by grep -q at its first match would
# fail the pipeline now and then.
if grep -q "file=libSDL2_mixer" "$WORK"/silent.libs.*; then
  fail "the mixer was loaded without a sound device"
fi
run sound "$WORK/sound.raw"
grep -q "file=libSDL2_mixer" "$WORK"/sound.libs.* || fail "the mixer was not loaded"
python3 -c 'import sys; sys.exit(0 if any(open(sys.argv[1], "rb").read()) else 1)' "$WORK/sound.raw" ||
  fail "nothing was heard: the sound file holds only silence"
echo ok
