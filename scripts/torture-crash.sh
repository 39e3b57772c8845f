#!/usr/bin/env bash
# Crash torture (as root, on a simulated host): share creations, changes and
# deletions killed with SIGKILL at random moments; after every kill smb.conf
# must be exactly the old or exactly the new file.
#
#   scripts/torture-crash.sh [--kills N] [--seed S] [--shares M] [--layout L]
#
# Defaults: 2000 kills, a seed from the clock, a starting file of 200 shares,
# smb.conf a plain file (L 0; 1 a chain of symbolic links, 2 a bind mount).
# BUILD_DIR names the build directory to use (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target crash_torture reliability_writer -j"$(nproc)" > /dev/null
exec "$build/tests/reliability/crash_torture" --kills 2000 "$@"
