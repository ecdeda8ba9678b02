#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKLIPSO_TESTS=OFF -DKLIPSO_BENCH=OFF
cmake --build build/release --target klipso
exec ./build/release/klipso "$@"
