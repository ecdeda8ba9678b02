#!/usr/bin/env bash
# The Debian package of this build: its version is the one the game prints, it holds the game,
# its data, the desktop entry, the icons and a valid AppStream description (and not the scores
# server), and it declares what it needs of Debian.
source "$(dirname "$0")/lib.bash"
build=$(cd "$(dirname "$BIN")" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps appstreamcli readelf; do
  command -v "$tool" >/dev/null || { echo "no $tool here" >&2; exit 77; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "no CPack in this build" >&2; exit 77; }

(cd "$WORK" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1 ||
  { tail -20 "$WORK/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/pkg/klipso-clicker_*.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$("$BIN" --version)" = "klipso $version" ] || fail "klipso --version says '$("$BIN" --version)', the package $version"
[ "$(basename "$deb")" = "klipso-clicker_${version}_$(dpkg --print-architecture).deb" ] || fail "file name: $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/klipso ./usr/share/applications/klipso-clicker.desktop \
  ./usr/share/metainfo/example.klipsoclicker.KlipsoClicker.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/klipso-clicker.png ./usr/share/icons/hicolor/scalable/apps/klipso-clicker.svg \
  ./usr/share/klipso-clicker/content/language.json ./usr/share/klipso-clicker/content/scenes/main/00-frame.json \
  ./usr/share/klipso-clicker/assets/privacy_policy.html ./usr/share/man/man6/klipso.6.gz \
  ./usr/share/doc/klipso-clicker/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
if grep -q klipso-scores <<<"$contents"; then fail "the scores server is in the game's package"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 zlib1g libcurl4 fonts-dejavu-core fonts-noto-color-emoji; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done

mkdir "$WORK/root" && dpkg-deb -x "$deb" "$WORK/root"
appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/example.klipsoclicker.KlipsoClicker.metainfo.xml" >"$WORK/as.log" 2>&1 ||
  { cat "$WORK/as.log" >&2; fail "the AppStream description does not validate"; }
grep -q "<release version=\"$version\"" "$WORK/root/usr/share/metainfo/example.klipsoclicker.KlipsoClicker.metainfo.xml" ||
  fail "the AppStream release is not $version"
# Outputs are read whole before grep -q looks at them: under pipefail a writer it cuts off at its
# first match fails the pipeline, which would pass the stripped check on an unstripped game.
newest=$(zcat "$WORK/root/usr/share/doc/klipso-clicker/changelog.gz" | sed -n 1p)
grep -qF "klipso-clicker ($version)" <<<"$newest" || fail "the changelog's newest entry is not $version"
sections=$(readelf --section-headers "$WORK/root/usr/bin/klipso")
if grep -qE '\.(debug_info|symtab)' <<<"$sections"; then
  fail "the packaged game is not stripped"
fi
# The installed layout finds its own data: the game started from the unpacked tree plays.
out=$(printf 'tap 3\nframe\nget gold\n' | KLIPSO_DATA= "$WORK/root/usr/bin/klipso" --headless --data-dir "$WORK/d" --script - 2>&1) ||
  fail "the packaged game did not play: $out"
[ "$(tail -1 <<<"$out")" = "3.0" ] || fail "the packaged game: $out"
echo ok
