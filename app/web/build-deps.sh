#!/usr/bin/env bash
# Builds the libraries the web client links (SDL2, SQLite, Dear ImGui) with Emscripten from
# Debian's source packages, once per machine: each lands in a folder keyed by its version and
# the compiler's, so later builds reuse it and a new version builds beside the old one.
#   app/web/build-deps.sh            build what is missing, print the cache folder
# SLICEWORK_WEB_CACHE moves the cache (default /var/cache/slicework-web). Needs no network but
# the Debian archive, and that only for what is not cached yet.
set -euo pipefail

CACHE_ROOT=${SLICEWORK_WEB_CACHE:-/var/cache/slicework-web}
JOBS=${JOBS:-6}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

log() { echo "build-deps: $*" >&2; }

need_packages() {  # need_packages PKG...: install those missing
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The web build uses the same library versions as the desktop build: the -dev packages' sources.
src_version() { dpkg-query -W -f='${source:Version}' "$1"; }

need_packages emscripten binaryen dpkg-dev tcl libsdl2-dev libsqlite3-dev libimgui-dev
EMVER=$(dpkg-query -W -f='${Version}' emscripten)
CACHE="$CACHE_ROOT/emscripten-$EMVER"
$SUDO mkdir -p "$CACHE"
[ -w "$CACHE" ] || $SUDO chown "$(id -u):$(id -g)" "$CACHE_ROOT" "$CACHE"

# Emscripten's packaged cache is read-only; it compiles into a writable copy.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$CACHE/emcache"
if [ ! -f "$EM_CACHE/.ready" ]; then
  rm -rf "$EM_CACHE"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.ready"
fi

deb_src_ready=""
ensure_deb_src() {  # a deb-src twin of every deb entry of the machine's sources, once
  [ -n "$deb_src_ready" ] && return 0
  deb_src_ready=1
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return 0; fi
  local list=/etc/apt/sources.list.d/slicework-deb-src.sources
  local found=""
  : | $SUDO tee "$list" >/dev/null
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    [ -f "$f" ] || continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$f" | $SUDO tee -a "$list" >/dev/null
    echo | $SUDO tee -a "$list" >/dev/null
    found=1
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' \
      | $SUDO tee /etc/apt/sources.list.d/slicework-deb-src.list >/dev/null
    found=1
  fi
  [ -n "$found" ] || { log "no deb entry in the apt sources to derive deb-src from"; exit 1; }
  $SUDO apt-get update -qq
}

fetch_source() {  # fetch_source SRCPKG VERSION DIR: unpacked source tree in DIR/src
  ensure_deb_src
  mkdir -p "$3/get"
  # apt fetches as its own user, which must be able to write there.
  chmod a+x "$3"
  chmod a+rwx "$3/get"
  (cd "$3/get" && apt-get source -qq "$1=$2" >/dev/null)
  local tree
  tree=$(find "$3/get" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$tree" "$3/src"
}

# Each library builds in a scratch folder and is moved into place whole, so a broken run
# leaves nothing that looks finished.
build_one() {  # build_one NAME SRCPKG DEVPKG FUNCTION
  local name=$1 srcpkg=$2 ver
  ver=$(src_version "$3")
  local dest="$CACHE/$name-$ver"
  if [ -f "$dest/.ready" ]; then echo "$dest"; return 0; fi
  log "building $name $ver (once per machine)"
  local work
  work=$(mktemp -d "$CACHE/.work-$name.XXXXXX")
  fetch_source "$srcpkg" "$ver" "$work"
  "$4" "$work/src" "$work/out" >&2
  rm -rf "$dest"
  mv "$work/out" "$dest"
  touch "$dest/.ready"
  rm -rf "$work"
  echo "$dest"
}

make_sdl2() {  # static SDL2 with its Emscripten video, input and audio
  emcmake cmake -S "$1" -B "$1/build-em" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$2" >/dev/null
  cmake --build "$1/build-em" -j "$JOBS" >/dev/null
  cmake --install "$1/build-em" >/dev/null
}

make_sqlite() {  # the one-file amalgamation, compiled for one thread and no extensions
  (cd "$1" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$2/include" "$2/lib"
  cp "$1/sqlite3.c" "$1/sqlite3.h" "$2/include/"
  # No WAL: its index lives in shared memory, which the browser's file system lacks.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_WAL \
    -c "$1/sqlite3.c" -o "$2/sqlite3.o"
  emar rcs "$2/lib/libsqlite3.a" "$2/sqlite3.o"
  rm "$2/sqlite3.o"
}

make_imgui() {  # the core and the SDL2 + OpenGL 3 backends, against our SDL2 build
  mkdir -p "$2/include/backends" "$2/lib" "$2/obj"
  cp "$1"/imgui.h "$1"/imconfig.h "$1"/imgui_internal.h "$1"/imstb_*.h "$2/include/"
  cp "$1"/backends/imgui_impl_sdl.h "$1"/backends/imgui_impl_opengl3.h "$2/include/backends/"
  local f
  for f in "$1"/imgui.cpp "$1"/imgui_draw.cpp "$1"/imgui_tables.cpp "$1"/imgui_widgets.cpp \
    "$1"/imgui_demo.cpp "$1"/backends/imgui_impl_sdl.cpp "$1"/backends/imgui_impl_opengl3.cpp; do
    # WebGL 2 is OpenGL ES 3.0: vertex arrays of its own, so the renderer's stay untouched.
    em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$1" -I"$SDL2_DIR/include/SDL2" -c "$f" \
      -o "$2/obj/$(basename "$f" .cpp).o"
  done
  emar rcs "$2/lib/libimgui.a" "$2"/obj/*.o
  rm -rf "$2/obj"
}

SDL2_DIR=$(build_one sdl2 libsdl2 libsdl2-dev make_sdl2)
SQLITE_DIR=$(build_one sqlite3 sqlite3 libsqlite3-dev make_sqlite)
IMGUI_DIR=$(build_one imgui imgui libimgui-dev make_imgui)
export SDL2_DIR
# What the web build reads: one line each, NAME=DIR.
{
  echo "EM_CACHE=$EM_CACHE"
  echo "SDL2_DIR=$SDL2_DIR"
  echo "SQLITE_DIR=$SQLITE_DIR"
  echo "IMGUI_DIR=$IMGUI_DIR"
} >"$CACHE/deps.env"
echo "$CACHE/deps.env"
