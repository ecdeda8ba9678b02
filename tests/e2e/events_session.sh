#!/usr/bin/env bash
# The channel events through the real binary: the thumbs and the subscribe button are saved, 500
# taps give double XP that a restart ends, and leaving sets one batch of five reminders in the
# player's language that the next start withdraws.
source "$(dirname "$0")/lib.bash"
json() { python3 -c 'import json,sys; d=json.loads(sys.argv[1]); print(eval(sys.argv[2], {"d": d}))' "$1" "$2"; }

play "$WORK/save" "press wyborek1" "frame" "type NameField Event Fans" "press wybornazwy@ConfirmName" "frame" "quit" >/dev/null

out=$(play "$WORK/save" \
  "press lapawgore" "press kliksub" "frame" "get likeup" "get dajsuba" \
  "tap 499" "frame" "texts" "tap 1" "frame" "get doubleexp" "texts" \
  "background" "foreground" "background" "foreground" "reminders" "quit")
[ "$(sed -n 1p <<<"$out")" = 1 ] || fail "thumbs up not saved: $out"
[ "$(sed -n 2p <<<"$out")" = 1 ] || fail "subscription not saved: $out"
[ "$(json_get "$(sed -n 3p <<<"$out")" "Menus/MainMenu/Challenge/Bar/BarText")" = "499 / 500" ] || fail "bar after 499 taps: $out"
[ "$(sed -n 4p <<<"$out")" = 1 ] || fail "500 taps gave no double XP: $out"
[ "$(json_get "$(sed -n 5p <<<"$out")" "Menus/MainMenu/Challenge/Bar/BarText")" = "1:00" ] || fail "no countdown: $out"
reminders=$(sed -n 6p <<<"$out")
[ "$(json "$reminders" 'len(d["pending"])')" = 5 ] || fail "one batch of five: $reminders"
[ "$(json "$reminders" '[r["delay_seconds"] // 3600 for r in d["pending"]]')" = "[8, 24, 72, 96, 192]" ] || fail "delays: $reminders"
[ "$(json "$reminders" '{r["title"] for r in d["pending"]}')" = "{'Klipso notification!'}" ] || fail "title: $reminders"
[ "$(json "$reminders" 'len({r["message"] for r in d["pending"]})')" = 5 ] || fail "five messages: $reminders"

# The next start: the reminders are withdrawn, double XP is over, the toggles are as they were.
out=$(play "$WORK/save" "reminders" "frame" "get doubleexp" "get likeup" "set jezyk int 1" "background" "reminders" "quit")
[ "$(sed -n 1p <<<"$out")" = '{"withdrawals":1,"pending":[]}' ] || fail "start did not withdraw: $out"
[ "$(sed -n 2p <<<"$out")" = 0 ] || fail "double XP survived the restart: $out"
[ "$(sed -n 3p <<<"$out")" = 1 ] || fail "thumbs up lost: $out"
polish=$(sed -n 4p <<<"$out")
[ "$(json "$polish" '{r["title"] for r in d["pending"]}')" = "{'Klipsowa wiadomość!'}" ] || fail "Polish title: $polish"
[ "$(json "$polish" 'all(r["message"].endswith("🔥") for r in d["pending"])')" = True ] || fail "emoji lost: $polish"

# A language the game does not know: nothing is scheduled.
out=$(play "$WORK/save" "set jezyk int 2" "background" "reminders" "quit")
[ "$out" = '{"withdrawals":1,"pending":[]}' ] || fail "language 2 scheduled: $out"
echo ok
