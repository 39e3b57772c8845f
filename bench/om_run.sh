#!/usr/bin/env bash
# The benchmark through the object managers: the project installed and
# deployed into sfcb and OpenPegasus as the end-to-end suite does it (private
# namespaces, the simulated host), and driven with wbemcli at 1,000, 10,000
# and 100,000 shares. Each operation is timed through the manager, with the
# providers in process (bench/provider_timing) and beside `testparm -s` of
# the same smb.conf (farm-bench pairs the two), and the table goes into
# bench/RESULTS.md between its "object managers" markers.
#
#   bench/om_run.sh            (as root)
#
# Environment: BUILD_DIR (default build-bench in the repository), SIZES
# (default 1000,10000,100000), CIMOMS (default "sfcb pegasus"). A run with
# other SIZES or CIMOMS leaves bench/RESULTS.md alone and prints its table.
# The managers run with their default configuration: sfcb's maxMsgLen of
# 10,000,000 bytes stands.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
sizes=${SIZES:-1000,10000,100000}
cimoms=${CIMOMS:-sfcb pegasus}

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/om_run.sh: run as root (private namespaces and mounts)" >&2
  exit 1
fi
command -v farm-bench >/dev/null || { echo "bench/om_run.sh: farm-bench is missing" >&2; exit 1; }
command -v testparm >/dev/null || { echo "bench/om_run.sh: testparm (samba-common-bin) is missing" >&2; exit 1; }

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

data=$build/om-bench
mkdir -p "$data"
for shares in ${sizes//,/ }; do
  "$build/bench/make_smb_conf" "$shares" >"$data/smb-$shares.conf"
done
out=$data/results.tsv
: >"$out"
for cimom in $cimoms; do
  OM_BENCH_OUT=$out OM_BENCH_DATA=$data OM_BENCH_SIZES=$sizes E2E_TEST_TIMEOUT=7200 \
    "$repo/tests/e2e/run.sh" --cimom "$cimom" "$build" "$repo/bench/om_case.sh" ||
    echo "bench/om_run.sh: the $cimom half did not finish; its table rows say how far it got"
done

table=$("$repo/bench/om_table.sh" "$out")
if [ "$sizes" = 1000,10000,100000 ] && [ "$cimoms" = "sfcb pegasus" ]; then
  results=$repo/bench/RESULTS.md
  begin='<!-- object managers: begin -->'
  end='<!-- object managers: end -->'
  if ! grep -qF "$begin" "$results"; then
    printf '\n## Through the object managers\n\n%s\n%s\n' "$begin" "$end" >>"$results"
  fi
  awk -v begin="$begin" -v end="$end" -v table="$table" -v date="$(date -u '+%Y-%m-%d %H:%M UTC')" '
    $0 == begin { print; print "Run of " date " (`bench/om_run.sh`):"; print ""; print table; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$results" >"$results.new"
  mv "$results.new" "$results"
  echo "Table written to $results; every figure in $out."
else
  printf '%s\n' "$table"
fi
