#!/usr/bin/env bash
# Screenshots of every menu and panel in both themes and both languages, taken in a real window
# under Xvfb: <theme>-<language>-<screen>.png. A played save (coins, a level-up, a Tuber, crates
# and items) gives the screens something to show; the first-run screens come from a fresh one.
# Usage: tools/interface_screenshots.sh [BINARY] [FOLDER]   (defaults: build/klipso, screenshots/interface/)
set -euo pipefail
source "$(dirname "$0")/screenshots.bash"
screenshot_args screenshots/interface "$@"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {
  local save="$1"; shift
  printf '%s\n' "$@" | in_window "$save" --seed 7 >/dev/null
}
slide="frame 30" # the strip slides for 0.4 s

# One played save: a channel, coins for crates and a Tuber, two items found, a level-up.
run "$work/played" "press wyborek1" "frame 3" "type NameField Klipso Kitchen" \
  "press wybornazwy@ConfirmName" "frame 5" "quit"
run "$work/played" "set gold float 60000" "set 2 float 2" "set baseilosc2 int 3" "set 11 float 11" \
  "set baseilosc11 int 1" "quit"
run "$work/played" "tap 120" "frame 200" "press levelMenu_c" "$slide" \
  "press KupPostac@Tuber01/Buy" "frame 200" "press caseMenu_c" "$slide" \
  "press Skrzynia@ValuableCrate/Buy" "frame 40" "press caseClick" "frame 2" "press getout" "wait 0.5" \
  "press Skrzynia@ValuableCrate/Buy" "frame 40" "press caseClick" "frame 2" "press getout" "wait 0.5" \
  "press mainMenu_c" "$slide" "quit"

for theme in 0 1; do
  for language in 0 1; do
    name="$([ $theme = 1 ] && echo dark || echo light)-$([ $language = 1 ] && echo pl || echo en)"
    save="$work/$name"
    rm -rf "$save" && cp -r "$work/played" "$save"
    run "$save" "set motyw int $theme" "set jezyk int $language" "quit"
    shot() { echo "screenshot $out/$name-$1.png"; }
    run "$save" "frame 5" "$(shot main)" \
      "press klikwfs" "frame 3" "$(shot video-enlarged)" "press klikwfs" \
      "press upgradeMenu_c" "frame 10" "$(shot sliding)" "frame 20" "$(shot upgrades-per-click)" \
      "press show_per_second" "frame 3" "$(shot upgrades-per-second)" \
      "press levelMenu_c" "$slide" "$(shot level-tubers)" \
      "press show_items" "frame 3" "$(shot level-items)" \
      "press open_item@Item2" "frame 20" "$(shot item-details)" "press close_item@Item2/Card/Close" \
      "press caseMenu_c" "$slide" "$(shot crates)" \
      "press Skrzynia@ValuableCrate/Buy" "frame 40" "$(shot crate-opening)" "press caseClick" "frame 30" \
      "$(shot crate-reveal)" "press getout" "wait 0.5" \
      "press mainMenu_c" "$slide" \
      "press open_channel" "frame 3" "$(shot channel)" "press close_channel" \
      "press open_gift_offer" "frame 3" "$(shot gift-offer)" \
      "press ShowAd@GiftOffer/Card/YesButton" "wait 1" "$(shot ad-card)" "wait 6" "press close_ad" "frame 3" \
      "press ShowLeaderboard" "frame 3" "$(shot leaderboards)" "press close_boards" \
      "press open_settings" "frame 3" "$(shot settings)" \
      "press open_instructions" "frame 3" "$(shot instructions)" "press close_instructions" \
      "press open_credits" "frame 3" "$(shot credits)" "press close_credits" \
      "press open_statistics" "frame 3" "$(shot statistics)" "press close_statistics" \
      "press open_saves" "frame 3" "$(shot saves)" "press close_saves" \
      "press odnowa" "frame 3" "$(shot reset-confirm)" "press cancel_reset" "press close_settings" \
      "tap 400" "frame 12" "$(shot level-up)" "quit"
    fresh="$work/$name-fresh"
    run "$fresh" "set motyw int $theme" "set jezyk int $language" "quit"
    run "$fresh" "frame 5" "$(shot first-pick)" "press wyborek2" "frame 3" "$(shot channel-name)" "quit"
  done
done
echo "screenshots in $out"
