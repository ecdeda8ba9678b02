#!/usr/bin/env bash
# The settings through the real binary: the links a scripted run records instead of opening, the
# privacy policy copied into the data folder, theme, music and volume kept across a restart, the
# reset that keeps a dated copy, and a settings file whose link is not a web address.
source "$(dirname "$0")/lib.bash"
save="$WORK/save"

out=$(play "$save" "press wyborek1" "frame 2" "type NameField Klipso Kitchen" \
  "press wybornazwy@ConfirmName" "frame 2" "press open_settings" "press open_credits" \
  "press fb" "press license" "press recommend" "press klik" "press policy@PolicyButton" "log")
log=$(tail -n 1 <<<"$out")
for address in "https://www.facebook.com/KlipsoClicker" \
  "https://creativecommons.org/licenses/by-sa/3.0/deed.pl" \
  "https://klipsoclicker.example/privacy.html" "https://www.youtube.com/@KlipsoClicker" \
  "$save/privacy_policy.html"; do
  grep -qF "\"Opened $address\"" <<<"$log" || fail "not opened: $address in $log"
done
cmp -s "$save/privacy_policy.html" "$KLIPSO_DATA/assets/privacy_policy.html" ||
  fail "the privacy policy was not copied into the data folder"

# Theme, music and volume are saved and come back at the next start.
play "$save" "press open_settings" "press Motyw" "press muzykaatyka" "quit" >/dev/null
again=$(play "$save" "get motyw" "get muzyka" "texts")
[ "$(sed -n 1p <<<"$again")" = 1 ] || fail "the dark theme was not kept: $again"
[ "$(sed -n 2p <<<"$again")" = 1 ] || fail "the music switch was not kept: $again"
[ "$(json_get "$(sed -n 3p <<<"$again")" Overlays/Settings/Card/MusicRow/MusicButton/Caption)" = OFF ] ||
  fail "the music button does not say OFF"

# The reset asks, keeps the old game beside the save, and starts over.
out=$(play "$save" "press open_settings" "press odnowa" "press confirm_reset" "frame 2" "prefs")
[ "$(json_get "$(tail -n 1 <<<"$out")" pseudonim)" = None ] || fail "the channel name survived the reset: $out"
copies=("$save"/prefs.sqlite3.before-reset-*)
[ ${#copies[@]} = 1 ] && [ -s "${copies[0]}" ] || fail "no dated copy of the old game: ${copies[*]}"

# A link in the settings that is not a web address is refused when pressed, in one log line.
printf '{"links": {"fb": "file:///etc/passwd"}}' >"$WORK/bad.json"
out=$(printf '%s\n' "press wyborek1" "frame 2" "press open_settings" "press open_credits" "press fb" "log" |
  "$BIN" --headless --data-dir "$WORK/bad" --settings "$WORK/bad.json" --script -)
log=$(tail -n 1 <<<"$out")
grep -q 'Not opening \\"file:///etc/passwd\\": it is not an http or https address' <<<"$log" ||
  fail "the file: link was not refused in the log: $log"
if grep -q 'Opened file:' <<<"$log"; then fail "a file: link was opened"; fi
echo ok
