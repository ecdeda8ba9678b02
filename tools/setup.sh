#!/usr/bin/env bash
# Installs what building, playing and testing Klipso Clicker needs on Debian 12, if it is missing.
# Arguments name further packages to install the same way (the browser build's set-up does).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libx11-dev
  libsqlite3-dev zlib1g-dev libdeflate-dev nlohmann-json3-dev libfmt-dev libcli11-dev libutfcpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libhiredis-dev libssl-dev libcurl4-openssl-dev redis-server redis-tools
  fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth xdotool python3 python3-pil
  xfonts-base x11-utils # the X fonts SDL draws its message boxes with; xwininfo finds them
  appstream dpkg-dev # the Debian package's checks and its dependencies (dpkg-shlibdeps)
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
