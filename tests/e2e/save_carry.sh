#!/usr/bin/env bash
# Carrying a saved game with the real binary: backups listed and restored, an export imported
# into a fresh folder gives the same saved state, and refused imports change no byte of the save.
source "$(dirname "$0")/lib.bash"
A="$WORK/a" B="$WORK/b"

play "$A" "tap 150" "frame 2" "quit" >/dev/null
play "$A" "tap 30" "frame 2" "quit" >/dev/null # this start backs up the game of the first run
listed=$("$BIN" --data-dir "$A" --list-backups)
[ "$(grep -c '^1  ' <<<"$listed")" = 1 ] || fail "no backup listed: $listed"
grep -q 'level 2  coins 150' <<<"$listed" || fail "the backup does not show the first run's level and coins: $listed"

# Export, then import into a fresh folder: the same saved state.
"$BIN" --data-dir "$A" --export-save "$WORK/game.txt" >/dev/null || fail "export failed"
head -1 "$WORK/game.txt" | grep -q '^KLIPSO-SAVE 1 [0-9a-f]\{8\}$' || fail "header: $(head -1 "$WORK/game.txt")"
"$BIN" --data-dir "$B" --import-save "$WORK/game.txt" >/dev/null || fail "import into a fresh folder failed"
[ "$(play "$A" prefs)" = "$(play "$B" prefs)" ] || fail "the imported game differs: $(play "$A" prefs) vs $(play "$B" prefs)"

# Refused imports: the save stays byte for byte, and the message names the problem.
snapshot() { { cat "$B/prefs.sqlite3"; cat "$B/prefs.sqlite3-wal" 2>/dev/null || true; } | sha256sum; }
before=$(snapshot)
printf 'not a save\n' >"$WORK/bad1.txt"
sed '1s/^KLIPSO-SAVE 1/KLIPSO-SAVE 7/' "$WORK/game.txt" >"$WORK/bad2.txt"
sed '2s/^./X/' "$WORK/game.txt" | sed '2s/^XX/XY/' >"$WORK/bad3.txt"
head -c 200 "$WORK/game.txt" >"$WORK/bad4.txt"
for case in "bad1:not a saved game" "bad2:format version 7" "bad3:checksum" "bad4:cut short\|checksum" "missing:cannot read"; do
  file="$WORK/${case%%:*}.txt" said="${case#*:}"
  if err=$("$BIN" --data-dir "$B" --import-save "$file" 2>&1); then fail "${case%%:*} was imported"; fi
  grep -q "$said" <<<"$err" || fail "${case%%:*}: the message does not say '$said': $err"
  [ "$(snapshot)" = "$before" ] || fail "${case%%:*} changed the save"
done

# Restore: the game before it becomes a backup, and the restored one is played on.
count=$("$BIN" --data-dir "$A" --list-backups | grep -c '^[0-9]')
"$BIN" --data-dir "$A" --restore-backup "$count" >/dev/null || fail "restore failed"
[ "$(play "$A" "get gold")" = "150.0" ] || fail "the oldest backup was not restored: $(play "$A" 'get gold')"
backups=$("$BIN" --data-dir "$A" --list-backups)
grep -q 'coins 180' <<<"$backups" || fail "the game before the restore was not kept"
if "$BIN" --data-dir "$A" --restore-backup 99 2>/dev/null; then fail "a missing backup was restored"; fi
for n in 0 -1 first; do
  err=$("$BIN" --data-dir "$A" --restore-backup "$n" 2>&1) && fail "--restore-backup $n was taken"
  grep -q "1 the newest" <<<"$err" || fail "--restore-backup $n: $err"
done
echo ok
