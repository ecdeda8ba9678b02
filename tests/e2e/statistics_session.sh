#!/usr/bin/env bash
# The statistics count what they say over a scripted session: taps, coins earned and spent
# (purchases in the frames the income ticks in too), a crate opened, the time played, the best
# level and the first day; the panel shows them in both languages.
source "$(dirname "$0")/lib.bash"
S="$WORK/save"

play "$S" "set gold float 2600" "quit" >/dev/null
out=$(play "$S" "tap 120" "frame" "press upgradeMenu_c" "press PurchasedUpgrade@Upgrade1/Buy" \
  "press show_per_second" "press PurchasedItem@Generator1/Buy" "wait 2" \
  "press caseMenu_c" "frame" "press Skrzynia@ValuableCrate/Buy" "frame 40" "press caseClick" "frame 2" \
  "press getout" "wait 0.5" "prefs" 2>/dev/null)
prefs=$(tail -1 <<<"$out")
get() { json_get "$prefs" "$1"; }
[ "$(get stats.taps)" = 120 ] || fail "taps: $(get stats.taps)"
[ "$(get stats.crates_opened)" = 1 ] || fail "crates opened: $(get stats.crates_opened)"
[ "$(get stats.best_level)" = "$(get lvl)" ] || fail "best level $(get stats.best_level), level $(get lvl)"
[ "$(get stats.first_played)" = "$(date +%F)" ] || fail "first played: $(get stats.first_played)"
python3 - "$prefs" <<'PY' || fail "coins: $prefs"
import json, sys
p = json.loads(sys.argv[1])
spent, earned = p["stats.coins_spent"], p["stats.coins_earned"]
# The upgrade (25), the generator (60) and the Valuable crate (2500), to the coin.
assert spent == 2585.0, spent
# 120 taps, then the generator's income for the rest of the session; what is left adds up.
assert abs(earned - (p["gold"] - 2600.0 + spent)) < 0.01, (earned, p["gold"])
assert 120.0 + 2.0 < earned < 120.0 + 4.5, earned
PY
seconds=$(get stats.seconds_played)
[ "$seconds" -ge 3 ] && [ "$seconds" -le 5 ] || fail "time played: $seconds s"

# A second run goes on counting, and the panel says it in English and in Polish.
texts=$(play "$S" "tap 5" "frame" "press open_settings" "press open_statistics" "frame" "texts")
panel() { json_get "$texts" "Overlays/Statistics/Card/$1Row/Value"; }
[ "$(panel Taps)" = 125 ] || fail "taps on the panel: $(panel Taps)"
[ "$(panel CoinsSpent)" = "2,585\$" ] || fail "coins spent on the panel: $(panel CoinsSpent)"
[ "$(panel CratesOpened)" = 1 ] || fail "crates on the panel: $(panel CratesOpened)"
[ "$(panel ItemsFound)" = "1 of 26" ] || fail "items on the panel: $(panel ItemsFound)"
[ "$(panel TubersOwned)" = "0 of 49" ] || fail "Tubers on the panel: $(panel TubersOwned)"
[ "$(panel TimePlayed)" = "0 h 0 min" ] || fail "time on the panel: $(panel TimePlayed)"
[ "$(json_get "$texts" "Overlays/Statistics/Card/statystyki")" = Statistics ] || fail "title: $texts"
polish=$(play "$S" "set jezyk int 1" "press open_settings" "press open_statistics" "frame" "texts")
[ "$(json_get "$polish" "Overlays/Statistics/Card/ItemsFoundRow/Value")" = "1 z 26" ] || fail "Polish items: $polish"
[ "$(json_get "$polish" "Overlays/Statistics/Card/TimePlayedRow/Value")" = "0 godz. 0 min" ] || fail "Polish time: $polish"
[ "$(json_get "$polish" "Overlays/Statistics/Card/ItemsFoundRow/znalezione_przedmioty")" = "Znalezione przedmioty:" ] ||
  fail "Polish label: $polish"
echo ok
