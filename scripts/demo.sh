#!/usr/bin/env bash
# The main job: builds the providers and the command-line client, lays a
# simulated Samba host (nothing on this machine changes), and walks through a
# tour of what a management client can do, printing each request and answer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tallowen ferngild quendor vantrel zeb_misc cmpicli simhost_command >/dev/null
state=$(mktemp -d /tmp/samba-cim-demo-XXXXXX)
trap 'rm -rf "$state"' EXIT
build/simhost/simhost --state "$state" -- scripts/demo-tour.sh "$PWD/build"
