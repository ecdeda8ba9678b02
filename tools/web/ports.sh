#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and its family, freetype, zlib, libpng,
# libogg, libvorbis, SQLite, fmt) for Emscripten, static, into one prefix in a cache folder
# outside the repo. Emscripten's own ports are downloads, which these machines cannot make, so
# every library comes from Debian's source package. A port is built once: its stamp names the
# recipe and the compiler that built it, and a changed recipe builds that port again.
# Prints nothing but progress; the prefix is $KLIPSO_WEB_CACHE/prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."

cache=${KLIPSO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/klipso-web}
P=$cache/prefix
mkdir -p "$cache/src" "$cache/build" "$cache/stamps" "$P/include" "$P/lib"
# Two builds at once (a test run and a hand-started one) would write the same prefix.
exec 9>"$cache/lock"
flock 9

export NODE_PATH=/usr/share/nodejs
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
# All of the output is read: `head` would end the pipe early and emcc fail on the broken pipe.
compiler=$(emcc --version | sed -n 1p)
logs=$cache/logs
mkdir -p "$logs"

# Unpacks one Debian source package (with Debian's patches) once; prints its folder.
source_of() {
  local pkg=$1 name=${1%%/*} dir=$cache/src/${1%%/*}
  if [ ! -e "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/$name.download"
    mkdir -p "$cache/src/$name.download"
    (cd "$cache/src/$name.download" && apt-get source --download-only "$pkg" >/dev/null 2>&1) ||
      { echo "ports: cannot download the source package $pkg (are deb-src entries set up? bash tools/web/setup.sh)" >&2; exit 1; }
    dpkg-source -x "$cache/src/$name.download"/*.dsc "$dir" >/dev/null
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

cmake_port() { # source folder, build name, extra options...
  local srcdir=$1 b=$cache/build/$2
  shift 2
  rm -rf "$b"
  emcmake cmake -S "$srcdir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@"
  cmake --build "$b" -j "$jobs"
  cmake --install "$b"
}

port_zlib() { # its CMake file finds no sources under emcmake; the library is one folder of C
  local s b=$cache/build/zlib
  s=$(source_of zlib/bookworm)
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && emcc -O2 -DZ_HAVE_UNISTD_H -c "$s"/*.c && emar rcs libz.a ./*.o)
  cp "$b/libz.a" "$P/lib/" && cp "$s/zlib.h" "$s/zconf.h" "$P/include/"
}

port_libpng() {
  cmake_port "$(source_of libpng1.6/bookworm)" libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
}

# With zlib off its own inflate would clash with libz; PNG decodes the colour emoji's bitmaps.
port_freetype() {
  cmake_port "$(source_of freetype)" freetype -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include" \
    -DPNG_LIBRARY="$P/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$P/include"
}

port_libogg() { cmake_port "$(source_of libogg)" libogg -DBUILD_SHARED_LIBS=OFF; }
port_libvorbis() { cmake_port "$(source_of libvorbis)" libvorbis -DBUILD_SHARED_LIBS=OFF; }

port_sdl2() {
  cmake_port "$(source_of libsdl2)" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

port_sdl2_ttf() {
  cmake_port "$(source_of libsdl2-ttf)" sdl2_ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
}

port_sdl2_image() { # PNG only: the game's art is PNG
  local off=() f
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_port "$(source_of libsdl2-image)" sdl2_image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF "${off[@]}" \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
}

port_sdl2_mixer() { # OGG only: the game's sounds and music are Ogg Vorbis
  local off=() f
  for f in CMD FLAC MOD MIDI MP3 OPUS WAVE_DUMMY; do off+=("-DSDL2MIXER_$f=OFF"); done
  cmake_port "$(source_of libsdl2-mixer)" sdl2_mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF "${off[@]}"
}

# The amalgamation is made by the host's build, then compiled alone. The browser's files live in
# memory and go whole to IndexedDB after each flush: a write-ahead log is checkpointed after a few
# pages and cut back, so it never grows to the megabytes every copy would then carry.
port_sqlite3() {
  local s b=$cache/build/sqlite3
  s=$(source_of sqlite3)
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$s/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  (cd "$b" && emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=8 -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=32768 -c sqlite3.c && emar rcs libsqlite3.a sqlite3.o)
  cp "$b/libsqlite3.a" "$P/lib/" && cp "$b/sqlite3.h" "$P/include/"
}

port_fmt() { cmake_port "$(source_of fmtlib)" fmt -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON; }

# Header-only libraries: the headers of Debian's -dev packages, with a CMake package beside them.
port_headers() {
  local lib
  for lib in nlohmann CLI utf8cpp; do
    rm -rf "${P:?}/include/$lib" && cp -r "/usr/include/$lib" "$P/include/"
  done
  for lib in nlohmann_json CLI11; do
    rm -rf "${P:?}/share/cmake/$lib" && mkdir -p "$P/share/cmake" && cp -r "/usr/share/cmake/$lib" "$P/share/cmake/"
  done
  mkdir -p "$P/share/cmake/utf8cpp"
  cat >"$P/share/cmake/utf8cpp/utf8cppConfig.cmake" <<'CMAKE'
if(NOT TARGET utf8cpp)
    add_library(utf8cpp INTERFACE IMPORTED)
    set_target_properties(utf8cpp PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include/utf8cpp")
endif()
CMAKE
}

# In the order they need each other.
ports=(zlib libpng freetype libogg libvorbis sdl2 sdl2_ttf sdl2_image sdl2_mixer sqlite3 fmt headers)
for port in "${ports[@]}"; do
  stamp=$cache/stamps/$port
  want=$( (declare -f "port_$port" cmake_port source_of; echo "$compiler") | sha1sum | cut -c1-16)
  if [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then continue; fi
  echo "ports: building $port (log: $logs/$port.log)"
  start=$SECONDS
  # In a subshell of its own, outside any condition, so that errexit holds inside the recipe.
  set +e
  (set -e; "port_$port") >"$logs/$port.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "ports: $port failed; the end of its log:" >&2
    tail -30 "$logs/$port.log" >&2
    exit 1
  fi
  echo "$want" >"$stamp"
  echo "ports: $port built in $((SECONDS - start)) s"
done
