#!/usr/bin/env bash
# Installs what the browser build and its test need on Debian 12, if it is missing: Emscripten,
# the tools that unpack Debian's source packages (the ports are built from them), fontTools (the
# page's emoji font is cut down with it), and Chromium with the DevTools client of its test.
set -euo pipefail
cd "$(dirname "$0")/../.."

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "web setup: need root (or sudo)" >&2; exit 1; }
  sudo="sudo"
fi

# The ports come from Debian's own source packages; their index needs deb-src entries with the
# same archives and suites as the binary ones.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -e /etc/apt/sources.list.d/debian.sources ]; then
    src_list=/etc/apt/sources.list.d/klipso-deb-src.sources
    sed '/^#/d; s/^Types: *deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    src_list=/etc/apt/sources.list.d/klipso-deb-src.list
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$src_list" >/dev/null
  fi
  echo "web setup: added deb-src entries ($src_list)"
  $sudo apt-get update
fi

bash tools/setup.sh emscripten dpkg-dev make tcl chromium python3-websocket python3-fonttools fonts-noto-color-emoji
