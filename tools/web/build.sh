#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (klipso.html, .js, .wasm, .data): installs what
# is missing, builds the libraries once into the cache folder ($KLIPSO_WEB_CACHE, by default
# ~/.cache/klipso-web; later runs reuse them), then the game with the "web" CMake preset.
# With --serve [PORT] it then serves the page on loopback: http://127.0.0.1:PORT/klipso.html
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/web/setup.sh
bash tools/web/ports.sh
export KLIPSO_WEB_CACHE=${KLIPSO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/klipso-web}
export KLIPSO_WEB_PREFIX=$KLIPSO_WEB_CACHE/prefix
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))"
if [ "${1:-}" = "--serve" ]; then
  port=${2:-8080}
  echo "the game: http://127.0.0.1:$port/klipso.html (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
