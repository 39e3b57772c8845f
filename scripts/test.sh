#!/usr/bin/env bash
# Builds everything and runs the whole test suite (as root: the tests run the
# providers on a simulated host inside a private mount namespace).
#   scripts/test.sh              normal build in build/
#   SANITIZE=1 scripts/test.sh   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ "${SANITIZE:-0}" = 1 ]; then
  build=build-asan
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
else
  build=build
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)"
tests/e2e/run.sh --skip-reason "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$(nproc)"
