#!/usr/bin/env bash
# The window starts no other program of its own: without a session bus, SDL's D-Bus would fork
# dbus-launch. A stand-in dbus-launch on the PATH tells whether anything ran it.
source "$(dirname "$0")/lib.bash"
if "$BIN" --data-dir "$WORK/probe" --script /dev/null 2>&1 | grep -q "has no window"; then exit 77; fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (bash tools/setup.sh installs it)"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER DBUS_SESSION_BUS_ADDRESS
mkdir -p "$WORK/bin" "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run" # no user bus there
cat >"$WORK/bin/dbus-launch" <<SH
#!/bin/sh
echo "\$@" >>"$WORK/launched"
exit 1
SH
chmod +x "$WORK/bin/dbus-launch"
printf 'frame 5\nquit\n' >"$WORK/script"
PATH="$WORK/bin:$PATH" xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --data-dir "$WORK/d" --script "$WORK/script" >/dev/null ||
  fail "the window did not run"
[ ! -e "$WORK/launched" ] || fail "the game ran dbus-launch $(cat "$WORK/launched")"
echo ok
