#!/usr/bin/env bash
# Pictures of the saved game's screens in the window under Xvfb, in English and Polish: the
# settings card, the statistics after a short session, the backups it left (also in the dark
# theme), what a restore says, and the "Saved" mark after a purchase.
#     bash tools/saves_screenshots.sh build/klipso [FOLDER]   (default: docs/screenshots)
set -euo pipefail
K=$(realpath "$1")
out=$(realpath "${2:-$(dirname "$0")/../docs/screenshots}")
export KLIPSO_DATA=${KLIPSO_DATA:-$(realpath "$(dirname "$0")/..")} SDL_AUDIODRIVER=dummy
D=$(mktemp -d)
trap 'rm -rf "$D"' EXIT
h() { local dir=$1; shift; printf '%s\n' "$@" | "$K" --headless --data-dir "$D/$dir" --seed 1 --script - >/dev/null 2>&1; }
w() { local dir=$1; shift; printf '%s\n' "$@" | xvfb-run -a -s "-screen 0 1280x1024x24" "$K" --data-dir "$D/$dir" --seed 1 --script - >/dev/null 2>&1; }
first_run=("press wyborek1" "frame" "type NameField Carry On" "press wybornazwy@ConfirmName" "frame 2")

# A session, then starts that each keep a backup.
h game "${first_run[@]}" "set gold float 2600" "quit"
h game "tap 120" "frame" "press upgradeMenu_c" "press PurchasedUpgrade@Upgrade1/Buy" "press show_per_second" \
  "press PurchasedItem@Generator1/Buy" "wait 2" "press caseMenu_c" "frame" "press Skrzynia@ValuableCrate/Buy" \
  "frame 40" "press caseClick" "frame 2" "press getout" "wait 0.5" "quit"
h game "tap 60" "frame 2" "wait 70" "quit"
h game "tap 10" "frame 2" "quit"
h mark "${first_run[@]}" "quit"
for lang in en pl; do
  [ "$lang" = pl ] && h game "set jezyk int 1" "quit" && h mark "set jezyk int 1" "quit"
  w game "frame 10" "press open_settings" "frame 20" "screenshot $out/settings-$lang.png" "press open_statistics" "frame 20" "screenshot $out/statistics-$lang.png" \
    "press close_statistics" "press open_saves" "frame 20" "screenshot $out/backups-$lang.png" "quit"
  # The mark shows once the save after the purchase is out: going to the background saves at once.
  w mark "frame 10" "tap 60" "frame 2" "press upgradeMenu_c" "frame 30" "press PurchasedUpgrade@Upgrade1/Buy" \
    "frame 2" "background" "foreground" "frame 5" "screenshot $out/saved-mark-$lang.png" "quit"
done
# The saves panel in the dark theme, after an export has said where the file went.
h game "set motyw int 1" "quit"
w game "frame 10" "press open_settings" "press open_saves" "frame 20" "press export_save" "frame 5" \
  "screenshot $out/backups-dark-pl.png" "quit"
# The card that says what replaced the game. The restored game has the language it was saved in:
# each picture sets its own once the card is up.
for lang in en pl; do
  w game "frame 10" "press open_settings" "press open_saves" "frame 20" "press restore_backup@Backup2/RestoreButton" \
    "frame 2" "set jezyk int $([ $lang = pl ] && echo 1 || echo 0)" "frame 10" "screenshot $out/restored-$lang.png" "quit"
done
ls "$out"/restored-*.png "$out"/settings-*.png "$out"/statistics-*.png "$out"/backups-*.png "$out"/saved-mark-*.png
