#!/usr/bin/env bash
# Builds the Debian package of the game: a release build under /usr, its AppStream description
# checked, then cpack -G DEB. The package lands in build/release/klipso-clicker_<version>_<arch>.deb;
# install it with: apt-get install ./build/release/klipso-clicker_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKLIPSO_TESTS=OFF -DKLIPSO_BENCH=OFF
cmake --build build/release --target klipso klipso_package_docs
appstreamcli validate --no-net build/release/example.klipsoclicker.KlipsoClicker.metainfo.xml
desktop-file-validate packaging/klipso-clicker.desktop 2>/dev/null || true
(cd build/release && cpack -G DEB)
ls build/release/klipso-clicker_*.deb
