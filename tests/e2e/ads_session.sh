#!/usr/bin/env bash
# The house ads through the real binary, headless, in game time: the coins-and-XP offer's video
# counts down, its close button comes at the end and pays; leaving a video early pays nothing; the
# fifth menu press brings an interstitial that can be closed after its short wait.
source "$(dirname "$0")/lib.bash"

play "$WORK/save" "set dziala int 100" "set pseudonimwpis int 1" "quit" >/dev/null

# The close button is not there while the video runs.
out=$(play "$WORK/save" "frame 60" "press open_gift_offer" "press ShowAd@GiftOffer/Card/YesButton" \
  "wait 2" "press close_ad" "get gold" "quit" 2>&1)
grep -q "line 5: AdScreen/Card/Panel/Close cannot be pressed now (hidden)" <<<"$out" \
  || fail "close_ad could be pressed before the video ended: $out"
grep -qx "0.0" <<<"$out" || fail "the early press changed the coins: $out"

out=$(play "$WORK/save" "frame 60" "press open_gift_offer" "press ShowAd@GiftOffer/Card/YesButton" \
  "wait 6" "press close_ad" "frame 2" "get gold" "get exp" "get ad" "log")
[ "$(sed -n 1,3p <<<"$out")" = $'100.0\n30.0\n2' ] || fail "a watched video did not pay 100 coins and 30 XP: $out"
grep -q 'House ads: serving rewarded video unit klipso-house/rewarded/' <<<"$out" || fail "the served unit is not logged: $out"

# Leaving early: no reward.
out=$(play "$WORK/save" "frame 60" "press open_gift_offer" "press ShowAd@GiftOffer/Card/YesButton" \
  "wait 2" "press skip_ad" "wait 6" "get gold")
[ "$out" = "100.0" ] || fail "a video left early paid: $out"

# Four menu presses show nothing, the fifth an interstitial, closable after 2 s.
out=$(play "$WORK/save" "frame 60" "press click@UpgradeTab" "press click@MainTab" "press click@LevelTab" \
  "press click@CaseTab" "wait 1" "texts" "press click@MainTab" "wait 2.5" "texts" "press close_ad" "frame 2" "texts")
title() { json_get "$(sed -n "$1p" <<<"$out")" "AdScreen/Card/Panel/Title"; }
[ "$(title 1)" = "" ] || fail "an ad showed before the fifth press: $(title 1)"
[ -n "$(title 2)" ] || fail "no interstitial after the fifth press"
[ "$(title 3)" = "" ] || fail "the interstitial did not close: $(title 3)"
echo ok
