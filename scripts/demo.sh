#!/usr/bin/env bash
# The main job: builds the providers and the command-line client, lays a
# simulated Samba host (nothing on this machine changes), and walks through a
# tour of what a management client can do, printing each request and answer.
# The tour runs in network and PID namespaces of its own, so that the
# machine's smbd (when Samba is installed) can serve a client on a loopback
# interface no one else sees, and ends with everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tallowen ferngild quendor vantrel zeb_misc cmpicli simhost_command >/dev/null
state=$(mktemp -d /tmp/samba-cim-demo-XXXXXX)
trap 'rm -rf "$state"' EXIT
unshare --net --pid --fork --mount-proc \
  build/simhost/simhost --state "$state" -- scripts/demo-tour.sh "$PWD/build"
