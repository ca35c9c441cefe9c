#!/usr/bin/env bash
# Configures, builds and runs every test. Environment:
#   SB_BUILD_DIR   build folder (default build)
#   SB_SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   SB_JOBS        parallel jobs (default: the number of cores)
#   SB_BUILD_TYPE  CMake build type (default Release; RelWithDebInfo for a debugger)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SB_BUILD_DIR:-build}"
jobs="${SB_JOBS:-$(nproc)}"
args=(-DSTAFFBOUND_WERROR="${SB_WERROR:-ON}" -DBUILD_TESTING=ON)
if [ "${SB_SANITIZE:-0}" = 1 ]; then
  # -O1 keeps the sanitized build quick to compile and its stack traces readable.
  args+=(-DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DSTAFFBOUND_SANITIZE=ON -DSTAFFBOUND_BENCH=OFF
         -DSTAFFBOUND_TEST_FLAVOURS=OFF)
else
  args+=(-DCMAKE_BUILD_TYPE="${SB_BUILD_TYPE:-Release}" -DSTAFFBOUND_BENCH=ON)
fi
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${generator[@]}" "${args[@]}"
else
  cmake -S . -B "$build" "${args[@]}"
fi
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
