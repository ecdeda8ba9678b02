#!/usr/bin/env bash
# What the driver and the start do with bad input: a line number and exit 2 for a bad script, a
# clear message and a non-zero status for an unusable data folder or a second game on it.
source "$(dirname "$0")/lib.bash"

expect_status() { # expect_status STATUS PATTERN COMMAND...
  local want="$1" pattern="$2"; shift 2
  set +e; err=$("$@" 2>&1 >/dev/null); got=$?; set -e
  [ "$got" = "$want" ] || fail "exit status $got, not $want, for: $* ($err)"
  grep -q -- "$pattern" <<<"$err" || fail "message '$err' lacks '$pattern'"
}

printf 'tap\nfly 3\n' > "$WORK/bad.txt"
expect_status 2 "line 2: unknown command 'fly'" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
printf '# comment\n\ntap x\n' > "$WORK/bad.txt"
expect_status 2 "line 3: tap takes a whole number" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
printf 'set gold int 1.5\n' > "$WORK/bad.txt"
expect_status 2 "line 1: '1.5' is not a 32-bit int" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
printf 'press NoSuchHandler\n' > "$WORK/bad.txt"
expect_status 2 "line 1: no button is bound to 'NoSuchHandler'" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
expect_status 1 "cannot read the script" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/missing.txt"
# A count a typo made huge is refused at once instead of running for hours.
printf 'frame 2147483647\n' > "$WORK/bad.txt"
expect_status 2 "line 1: frame takes at most 216000 frames" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
printf 'tap 100001\n' > "$WORK/bad.txt"
expect_status 2 "line 1: tap takes at most 100000 taps a line" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"
printf 'wait 3601\n' > "$WORK/bad.txt"
expect_status 2 "line 1: wait takes at most 3600 seconds a line" "$BIN" --headless --data-dir "$WORK/d" --script "$WORK/bad.txt"

# A file where the data folder should be: named, with the reason, and nothing written.
touch "$WORK/not-a-folder"
printf 'quit\n' > "$WORK/ok.txt"
expect_status 1 "not-a-folder" "$BIN" --headless --data-dir "$WORK/not-a-folder/sub" --script "$WORK/ok.txt"

# A second game on the same folder is refused while the first runs.
mkfifo "$WORK/fifo"
"$BIN" --headless --data-dir "$WORK/shared" --script "$WORK/fifo" & first=$!
exec 3>"$WORK/fifo"
for _ in $(seq 50); do [ -e "$WORK/shared/prefs.sqlite3" ] && break; sleep 0.1; done
expect_status 1 "already running" "$BIN" --headless --data-dir "$WORK/shared" --script "$WORK/ok.txt"
echo quit >&3; exec 3>&-
wait "$first"

# A damaged save is kept aside, the player is told, and a new game starts.
mkdir -p "$WORK/damaged"
head -c 5000 /dev/urandom > "$WORK/damaged/prefs.sqlite3"
cp "$WORK/damaged/prefs.sqlite3" "$WORK/original"
set +e; msg=$(printf 'get lvl\n' | "$BIN" --headless --data-dir "$WORK/damaged" --script - 2>&1); set -e
grep -q "could not be read" <<<"$msg" || fail "no word about the damaged save: $msg"
kept=$(ls "$WORK/damaged" | grep -c '^prefs.sqlite3.damaged-.*[0-9]$' || true)
[ "$kept" = 1 ] || fail "the damaged save was not kept aside: $(ls "$WORK/damaged")"
cmp -s "$WORK/original" "$WORK/damaged"/prefs.sqlite3.damaged-*[0-9] || fail "the kept save was changed"
echo ok
