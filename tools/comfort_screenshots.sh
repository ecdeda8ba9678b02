#!/usr/bin/env bash
# Screenshots of the display options and the mended screens, in both languages, taken in a real
# window under Xvfb: <language>-<screen>.png. Each notation with very large coins and incomes,
# reduced motion halfway through a menu's slide and a crate's drop, the keys in the
# instructions, the Tuber list (the active Tuber, prices out of reach), the shop, an item's
# detail card that cannot be upgraded yet, the board screen, a banner after a menu switch and the
# dark theme.
# Usage: tools/comfort_screenshots.sh [BINARY] [FOLDER]   (defaults: build/klipso, screenshots/comfort/)
set -euo pipefail
source "$(dirname "$0")/screenshots.bash"
screenshot_args screenshots/comfort "$@"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {
  local save="$1"; shift
  printf '%s\n' "$@" | in_window "$save" --seed 7 >/dev/null
}

# A played save: a channel, a Tuber bought and chosen, an item found with too few copies.
run "$work/played" "press wyborek1" "frame 3" "type NameField Klipso Kitchen" \
  "press wybornazwy@ConfirmName" "frame 5" "quit"
run "$work/played" "set gold float 30000" "set lvl int 4" "set 3 float 3" "set baseilosc3 int 0" "quit"
run "$work/played" "frame 3" "key 3" "frame 3" "press KupPostac@Tuber01/Buy" "frame 3" \
  "press ustawpostac@Tuber01/Choose" "frame 3" "quit"

for language in 0 1; do
  name="$([ $language = 1 ] && echo pl || echo en)"
  shot() { echo "screenshot $out/$name-$1.png"; }
  save="$work/$name"
  rm -rf "$save" && cp -r "$work/played" "$save"
  run "$save" "set jezyk int $language" "quit"

  # Every notation with very large coins, a large income per tap and per second.
  rich="$work/$name-rich"
  rm -rf "$rich" && cp -r "$save" "$rich"
  run "$rich" "set gold float 4.56e19" "set goldperclick int 1234567890" \
    "set Sponsorzycount int 200000" "quit"
  for notation in 0 1 2 3; do
    run "$rich" "set options.notation int $notation" "frame 3" "$(shot notation-$notation)" \
      "press open_settings" "press open_display" "frame 3" "$(shot display-options-$notation)" "quit"
  done

  # The mended screens.
  run "$save" "frame 3" "press open_settings" "press open_instructions" "frame 3" "$(shot instructions)" \
    "scroll Steps 2000" "frame 2" "$(shot instructions-end)" "key Escape" "key Escape" \
    "key 3" "frame 30" "$(shot tubers)" "scroll Tubers/List 20000" "frame 2" "$(shot tubers-end)" \
    "press KupPostac@Tuber16/Buy" "frame 5" "$(shot tuber-refused)" "key 4" "frame 30" \
    "$(shot banner-after-menu-switch)" \
    "key 2" "frame 30" "scroll PerClick/List 500" "frame 2" "$(shot shop)" \
    "key 3" "frame 30" "press show_items" "frame 3" "press open_item@Item3" "frame 20" "$(shot item-needs)" \
    "quit"
  # On a fresh start: every fifth menu switch above brings an ad card over the screen.
  run "$save" "frame 3" "press ShowLeaderboard" "frame 3" "$(shot leaderboards)" "quit"

  # The dark theme: the display options and the instructions' fading edges and thumb.
  dark="$work/$name-dark"
  rm -rf "$dark" && cp -r "$save" "$dark"
  run "$dark" "set motyw int 1" "quit"
  run "$dark" "frame 3" "press open_settings" "press open_display" "frame 3" \
    "$(shot dark-display-options)" "key Escape" "press open_instructions" "frame 3" \
    "scroll Steps 300" "frame 2" "$(shot dark-instructions)" "quit"

  # Reduced motion: a menu change lands at once, a crate appears without its drop, no particles.
  run "$save" "set options.reduced_motion int 1" "set options.muted int 1" "frame 3" "tap 20" "frame 1" \
    "$(shot reduced-motion-main)" "key 4" "frame 2" "$(shot reduced-motion-menu-at-once)" \
    "press Skrzynia@ValuableCrate/Buy" "frame 8" "$(shot reduced-motion-crate)" "quit"
  run "$save" "set options.reduced_motion int 0" "set options.muted int 0" "frame 3" "tap 20" "frame 1" \
    "$(shot full-motion-main)" "key 4" "frame 30" "press Skrzynia@ValuableCrate/Buy" "frame 8" "$(shot full-motion-crate)" "quit"
done
echo "screenshots in $out"
