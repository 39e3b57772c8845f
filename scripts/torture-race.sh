#!/usr/bin/env bash
# Race torture (as root, on a simulated host): writer processes with several
# threads each create, change and delete shares of their own at once while
# readers read; at the end every change that reported success must be in
# smb.conf and nothing else may have changed.
#
#   scripts/torture-race.sh [--processes P] [--threads T] [--changes N] [--seed S] [--layout L]
#
# Defaults: 6 processes of 4 threads, 80 changes per thread, a seed from the clock,
# smb.conf a plain file (L 0; 1 a chain of symbolic links, 2 a bind mount).
# BUILD_DIR names the build directory to use (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target race_torture reliability_writer -j"$(nproc)" > /dev/null
exec "$build/tests/reliability/race_torture" --processes 6 --threads 4 --changes 80 "$@"
