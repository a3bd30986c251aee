#!/usr/bin/env bash
# Slicework set-up: installs what the game needs (Debian packages), builds, then plays or tests.
#   ./run.sh play        install, build and start the game
#   ./run.sh test        install, build and run every test (the window test under Xvfb)
#   ./run.sh test-asan   the same tests built with AddressSanitizer and UBSan (no window test)
#   ./run.sh bench       build and run the benchmarks, then print every figure beside its target
#   ./run.sh release     build the Release configuration only (warnings as errors, no tests run)
#   ./run.sh fuzz [S]    build the libFuzzer targets with clang and run each for S seconds (10)
#   ./run.sh web [PORT]  build the browser version (build-web/dist) and serve it on 127.0.0.1
# JOBS sets the parallel build and test jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config git libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libimgui-dev libstb-dev fonts-dejavu-core fonts-comfortaa fonts-font-awesome libglm-dev
  libtweeny-dev nlohmann-json3-dev libsqlite3-dev libfmt-dev libcli11-dev libgtest-dev
  libgmock-dev libbenchmark-dev xvfb xauth)
# Only the tests need these: the economy report page is checked in a real browser, the
# installed desktop files by their validators.
TEST_PACKAGES=(chromium desktop-file-utils appstream)
# The browser version: Emscripten, and what builds its libraries from Debian's sources
# (app/web/build-deps.sh); the browser test drives Chromium with python3-websockets.
WEB_PACKAGES=(emscripten binaryen dpkg-dev tcl python3-websockets)
# Only for ./run.sh fuzz: libFuzzer comes with clang's runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

install_packages() {  # install_packages [more packages...]
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS=${JOBS:-$(nproc)}
build() {  # build DIR [cmake args...]; a later -DCMAKE_BUILD_TYPE wins
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-play}" in
  play)
    install_packages
    build build
    shift || true
    exec ./build/app/slicework "$@"
    ;;
  test)
    install_packages "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    build build -DSLICEWORK_WERROR=ON
    # The browser version too, for its test in Chromium (test web_browser).
    JOBS=$JOBS app/web/build.sh
    ctest --test-dir build --output-on-failure -j "$JOBS"
    ;;
  test-asan)
    install_packages
    build build-asan -DSLICEWORK_SANITIZE=ON -DSLICEWORK_BENCH=OFF -DSLICEWORK_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE "window|web"
    ;;
  bench)
    install_packages
    build build -DSLICEWORK_BENCH=ON
    shift || true
    # Every benchmark repeated (medians), the real binary timed, then the table of targets.
    ./build/bench/slicework_bench --report "$@"
    ;;
  release)
    install_packages
    build build-release -DCMAKE_BUILD_TYPE=Release -DSLICEWORK_WERROR=ON
    ;;
  web)
    install_packages "${WEB_PACKAGES[@]}"
    JOBS=$JOBS app/web/build.sh
    exec app/web/serve.py build-web/dist --port "${2:-0}"
    ;;
  fuzz)
    install_packages "${FUZZ_PACKAGES[@]}"
    CC=clang CXX=clang++ build build-fuzz -DSLICEWORK_FUZZ=ON -DSLICEWORK_WINDOW=OFF \
      -DSLICEWORK_TESTS=OFF -DSLICEWORK_BENCH=OFF
    seconds=${2:-10}
    mkdir -p build-fuzz/artifacts
    for target in build-fuzz/tests/fuzz/fuzz_*; do
      name=$(basename "$target")
      # New inputs go to the build folder; the seeds under tests/fuzz/corpus stay as they are.
      mkdir -p "build-fuzz/corpus/$name"
      echo "== $name, ${seconds} s"
      rc=0
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=halt_on_error=1 \
      "$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/ "build-fuzz/corpus/$name" \
        "tests/fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1 || rc=$?
      grep -E '^stat::number_of_executed_units' "build-fuzz/$name.log" || true
      if [ "$rc" -ne 0 ]; then
        tail -n 40 "build-fuzz/$name.log" >&2
        echo "$name failed; the input is in build-fuzz/artifacts" >&2
        exit 1
      fi
    done
    ;;
  *)
    echo "usage: ./run.sh play|test|test-asan|bench|release|fuzz|web" >&2
    exit 2
    ;;
esac
