#!/usr/bin/env bash
# The reference pictures in docs/screenshots/: the main screen of a player past the first run,
# the level-up panel after 100 taps and the board screen, taken in a real window under Xvfb.
# Usage: tools/reference_screenshots.sh [BINARY] [FOLDER]   (defaults: build/klipso, docs/screenshots/)
set -euo pipefail
source "$(dirname "$0")/screenshots.bash"
screenshot_args docs/screenshots "$@"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
printf '%s\n' "press wyborek1" "frame 3" "type NameField Klipso Kitchen" "press wybornazwy@ConfirmName" \
  "frame 30" "screenshot $out/main.png" "tap 100" "frame 20" "screenshot $out/levelup.png" \
  "frame 200" "press ShowLeaderboard" "frame 2" "screenshot $out/leaderboards.png" "quit" |
  in_window "$save" --seed 1
