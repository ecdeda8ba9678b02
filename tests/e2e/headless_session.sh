#!/usr/bin/env bash
# A scripted session through the real binary: a level-up, its texts, and a resumed second run.
source "$(dirname "$0")/lib.bash"

out=$(play "$WORK/save" "tap 100" "frame 2" "prefs" "texts" "quit")
prefs=$(sed -n 1p <<<"$out")
texts=$(sed -n 2p <<<"$out")
for pair in lvl=2 exp=0.0 expMax=180.0 suby=162.0 wyswietlenia=272.0 like=127.0 gold=100.0; do
  [ "$(json_get "$prefs" "${pair%%=*}")" = "${pair#*=}" ] || fail "after 100 taps ${pair%%=*} is not ${pair#*=}: $prefs"
done
[ "$(json_get "$texts" "Overlays/LevelUp/PlusSubscribers")" = "+ 162 subscribers" ] || fail "level-up line: $texts"
[ "$(json_get "$texts" "Overlays/LevelUp/PlusViews")" = "+ 72 views" ] || fail "level-up line: $texts"
[ "$(json_get "$texts" "Overlays/LevelUp/PlusLikes")" = "+ 27 likes" ] || fail "level-up line: $texts"
[ "$(json_get "$texts" "HUD/XpText")" = "0/180" ] || fail "XP text: $texts"

# A second run on the same folder resumes where the first stopped.
again=$(play "$WORK/save" "tap 5" "frame" "get gold" "get lvl" "get like")
[ "$again" = $'105.0\n2\n132.0' ] || fail "the second run did not resume: $again"

# Ending without quit saves too.
play "$WORK/save" "tap 10" "frame" >/dev/null
[ "$(play "$WORK/save" "get gold")" = "115.0" ] || fail "the end of a script did not save"
echo ok
