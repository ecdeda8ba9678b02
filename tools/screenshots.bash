# Sourced by the *_screenshots.sh scripts: their two arguments and one way of playing a script
# in a real window under Xvfb, so every set of pictures is taken the same way.

# screenshot_args DEFAULT_FOLDER [BINARY] [FOLDER]: sets bin and out, and makes the folder.
screenshot_args() {
  local default_folder=$1
  shift
  bin="${1:-build/klipso}"
  out="$(realpath -m "${2:-$default_folder}")"
  mkdir -p "$out"
}

# in_window SAVE_FOLDER [GAME OPTIONS...]: plays the driver script on standard input.
in_window() {
  local save=$1
  shift
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --data-dir "$save" "$@" --script -
}
