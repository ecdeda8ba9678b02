#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests with sanitizers and the game for the
# browser (the first run on a machine builds the browser's libraries too), and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/web/build.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKLIPSO_SANITIZE=ON -DKLIPSO_BENCH=ON
cmake --build build/test
cd build/test
ctest --output-on-failure -j "$(nproc)"
