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
# A wrong value that the player's settings file gave is named by that file, not by the game's.
printf '{"game_services": {"board_titles": [1, 2, 3]}}\n' > "$WORK/titles.json"
set +e
err=$(printf 'quit\n' | "$BIN" --headless --data-dir "$WORK/d" --settings "$WORK/titles.json" --script - 2>&1 >/dev/null)
set -e
grep -q "$WORK/titles.json: game_services.board_titles\[0\]: expected a text" <<<"$err" ||
  fail "the settings file is not named: $err"

# The save deleted while playing: written anew, whole, at the next save, and said in the log.
mkfifo "$WORK/fifo"
"$BIN" --headless --data-dir "$WORK/d" --script "$WORK/fifo" >"$WORK/out" 2>&1 &
game=$!
exec 3>"$WORK/fifo"
printf 'tap 5\nframe 70\nget gold\n' >&3
for _ in $(seq 600); do [ -s "$WORK/out" ] && break; sleep 0.05; done
rm "$WORK/d/prefs.sqlite3"
printf 'frame 70\nlog\nquit\n' >&3
exec 3>&-
wait "$game" || fail "the game failed after its save was deleted: $(cat "$WORK/out")"
grep -q "saved there anew" "$WORK/out" || fail "no word in the log about the deleted save: $(cat "$WORK/out")"
gold=$(play "$WORK/d" 'get gold' quit)
[ "$gold" = "35.0" ] || fail "the save written anew holds $gold coins, not 35"
echo ok
