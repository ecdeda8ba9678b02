#!/usr/bin/env bash
# Screenshots of the first run, the Tuber shop in English and Polish, the channel screen, the
# settings, the instructions and the credits, taken in a real window under Xvfb.
# Usage: tools/tuber_screenshots.sh [BINARY] [FOLDER]   (defaults: build/klipso, screenshots/)
set -euo pipefail
source "$(dirname "$0")/screenshots.bash"
screenshot_args screenshots "$@"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
run() { printf '%s\n' "$@" | in_window "$save"; }

# A new player in English: the pick, a refused name, then the game; the shop after a level-up.
run "frame 5" "screenshot $out/first-pick-en.png" \
    "press wyborek1" "frame 3" "type NameField ab" "press wybornazwy@ConfirmName" "frame 2" \
    "screenshot $out/channel-name-en.png" \
    "type NameField Zen Masters" "press wybornazwy@ConfirmName" "tap 500" "frame 200" \
    "press levelMenu_c" "press KupPostac@Tuber01/Buy" "frame 3" "screenshot $out/tuber-shop-en.png" \
    "press open_settings" "frame 3" "screenshot $out/settings-en.png" "quit"
# The same player after a restart, in Polish.
run "press open_settings" "press click_language@Settings/Card/LanguageRow/LanguageButton" \
    "press close_settings" "press levelMenu_c" "frame 3" "screenshot $out/tuber-shop-pl.png" \
    "press ustawpostac@Tuber01/Choose" "press mainMenu_c" "press open_channel" \
    "type TitleField Mój pierwszy film" "press clickav2" "frame 3" "screenshot $out/channel-pl.png" \
    "press wybornazwy@ConfirmTitle" "frame 150" "screenshot $out/main-pl.png" \
    "press open_settings" "press open_instructions" "frame 3" "screenshot $out/instructions-pl.png" \
    "press close_instructions" "press open_credits" "frame 3" "screenshot $out/credits-pl.png" "quit"
rm -rf "$save"/*
run "set jezyk int 1" "frame 3" "screenshot $out/first-pick-pl.png" "quit"
echo "screenshots in $out"
