#!/usr/bin/env bash
# A disk that cannot take a byte more, and settings with a number no double holds: the game stops
# with a clear message and a non-zero status, and the save is exactly as it was.
source "$(dirname "$0")/lib.bash"

play "$WORK/d" 'tap 30' 'frame 5' quit >/dev/null
before=$(cd "$WORK/d" && ls -l --time-style=+ . && md5sum ./*)

# A file-size limit of 0 is a full disk without privileges: every write that grows a file fails.
set +e
err=$( (trap '' XFSZ; ulimit -f 0; printf 'quit\n' | exec "$BIN" --headless --data-dir "$WORK/d" --script -) 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "exit status $status on a full disk ($err)"
grep -q "cannot open the saved game" <<<"$err" || fail "no clear message on a full disk: $err"
after=$(cd "$WORK/d" && ls -l --time-style=+ . && md5sum ./*)
[ "$before" = "$after" ] || fail "a full disk changed the data folder: $before / $after"
gold=$(play "$WORK/d" 'get gold' quit)
[ "$gold" = "30.0" ] || [ "$gold" = "30" ] || fail "the save lost its coins: $gold"

printf '{"game_services": {"player_name": 1e400}}\n' > "$WORK/settings.json"
set +e
err=$(printf 'quit\n' | "$BIN" --headless --data-dir "$WORK/d" --settings "$WORK/settings.json" --script - 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "exit status $status for a number too large in the settings ($err)"
grep -q "$WORK/settings.json: game_services.player_name: holds a number too large" <<<"$err" ||
  fail "the message does not name the settings file and field: $err"
echo ok
