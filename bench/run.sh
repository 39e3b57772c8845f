#!/usr/bin/env bash
# Builds the benchmarks, generates smb.conf files of 10, 1,000, 10,000 and
# 100,000 shares, measures everything in one run on the simulated Samba host
# and prints one table, which also goes to bench/RESULTS.md; then measures the
# lifecycle indications (lifecycle_bench) and the shares of Samba's registry
# (registry_bench) and appends their tables.
#
#   bench/run.sh [samba_bench flags...]      (as root)
#
# Environment: BUILD_DIR (default build-bench in the repository),
# REPETITIONS (default 5), SIZES (default 10,1000,10000,100000).
# Extra flags go to samba_bench, e.g. --benchmark_filter=init or
# --benchmark_min_time=0.5; a run given any leaves bench/RESULTS.md alone and
# writes its table beside the generated files. The figures are only worth
# keeping from a quiet machine: the table shows the load average before and
# after the run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
repetitions=${REPETITIONS:-5}
sizes=${SIZES:-10,1000,10000,100000}

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/run.sh: run as root (the simulated host needs its own mount namespace)" >&2
  exit 1
fi

# The build's own packages, then the peers measured beside the providers:
# Samba's testparm and augtool with its lenses.
"$repo/scripts/install-deps.sh"
missing=()
for package in samba-common-bin augeas-tools augeas-lenses; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target samba_bench lifecycle_bench registry_bench make_smb_conf -j "$(nproc)"

data=$build/bench-data
mkdir -p "$data"
results=$repo/bench/RESULTS.md
[ $# -eq 0 ] || results=$data/RESULTS.md
for shares in ${sizes//,/ }; do
  "$build/bench/make_smb_conf" "$shares" >"$data/smb-$shares.conf"
done

"$build/bench/samba_bench" \
  --conf_dir="$data" \
  --sizes="$sizes" \
  --results="$results" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 \
  --benchmark_out="$data/results.json" \
  --benchmark_out_format=json \
  "$@"

# The lifecycle indications: the rename-to-indication latency at 10, 10,000
# and 100,000 shares, each beside one enumInstances, and a minute of an idle
# watch.
"$build/bench/lifecycle_bench" --sizes=10,10000,100000 --results="$data/lifecycle.md"
printf '\n## Lifecycle indications\n\n' >>"$results"
cat "$data/lifecycle.md" >>"$results"
# Shares in Samba's registry: 1,000 of them enumerated, against the one
# net conf list that the enumeration runs, pair by pair.
"$build/bench/registry_bench" --shares=1000 --results="$data/registry.md"
printf '\n## Shares in Samba'"'"'s registry\n\n' >>"$results"
cat "$data/registry.md" >>"$results"
echo "Table written to $results; every run in $data/results.json."
