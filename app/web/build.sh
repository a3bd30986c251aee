#!/usr/bin/env bash
# Builds the browser version into build-web/dist (or $1): the libraries once per machine
# (build-deps.sh), then the game with Emscripten, then the page around it. The folder holds
# everything a static web host needs.
#   app/web/build.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
BUILD=${SLICEWORK_WEB_BUILD:-$ROOT/build-web}
OUT=${1:-$BUILD/dist}
JOBS=${JOBS:-6}

DEPS_ENV=$(JOBS=$JOBS app/web/build-deps.sh)
# shellcheck disable=SC1090
. "$DEPS_ENV"
export EM_CACHE NODE_PATH=/usr/share/nodejs

# ccache serves em++ as it serves g++: a clean clone on a machine that built before compiles
# little.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S app/web -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSLICEWORK_WERROR=ON \
  -DSLICEWORK_WEB_DEPS="$DEPS_ENV" "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

rm -rf "$OUT"
mkdir -p "$OUT/icons"
cp "$BUILD"/slicework.js "$BUILD"/slicework.wasm "$BUILD"/slicework.data "$OUT/"
cp app/web/shell/index.html app/web/shell/page.css app/web/shell/app.js \
  app/web/shell/manifest.webmanifest "$OUT/"
cp app/web/shell/icons/* "$OUT/icons/"
# The offline copy's version: a new build is a new cache.
version=$(cat "$OUT"/slicework.* "$OUT"/*.html "$OUT"/*.css "$OUT"/app.js | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" app/web/shell/sw.js >"$OUT/sw.js"
echo "web build in $OUT (version $version)"
