#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/: conf_read (any bytes as smb.conf) and
# conf_edit (share changes on fuzzed files with fuzzed arguments), as root,
# each on a simulated host of its own.
#
#   scripts/fuzz-run.sh [--seconds N] [--jobs J] [--build-dir DIR] [--merge]
#
#   --seconds N    fuzzing time per target (default 600)
#   --jobs J       fuzzing processes per target (libFuzzer's -fork=J; default 1)
#   --build-dir D  the clang build of the targets (default build-fuzz)
#   --merge        afterwards, merge the inputs that add coverage into
#                  fuzz/corpus/<target> (the kept corpus; keep it small)
#
# The targets are built with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage in a build directory of their own. New inputs go to
# D/fuzz-work/<target>/corpus, findings to D/fuzz-work/<target>/crash-* (run
# D/fuzz/<target>_fuzzer FILE to reproduce one). Exit status: 0 no finding,
# 1 a finding or a failure, 77 clang or libFuzzer is not installed.
# FUZZ_CMAKE_ARGS adds arguments to the configuration of the clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

seconds=600
jobs=1
build=build-fuzz
merge=0
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    *) echo "usage: $0 [--seconds N] [--jobs J] [--build-dir DIR] [--merge]" >&2; exit 2 ;;
  esac
done

# libFuzzer comes with clang's runtime libraries (Debian: libclang-rt-14-dev).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
if ! command -v clang++ > /dev/null || ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
  echo "fuzz-run: clang with libFuzzer is not installed; skipped" >&2
  exit 77
fi

# Coverage for libFuzzer in every object; shared libraries (built only
# because the simulated host copies one) take the sanitizers' shared runtime.
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DCMAKE_SHARED_LINKER_FLAGS=-shared-libsan ${FUZZ_CMAKE_ARGS:-} > "$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
  rm -f "$build.configure.log"
fi
if ! cmake --build "$build" --target conf_read_fuzzer conf_edit_fuzzer -j"$(nproc)" > "$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log" >&2
  exit 1
fi

status=0
for target in conf_read conf_edit; do
  work=$build/fuzz-work/$target
  mkdir -p "$work/corpus"
  fuzzer=$build/fuzz/${target}_fuzzer
  log=$work/fuzz.log
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
           -artifact_prefix="$work/")
  [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")
  if ! "$fuzzer" "${options[@]}" "$work/corpus" "$source_dir/fuzz/corpus/$target" > "$log" 2>&1; then
    status=1
    echo "fuzz-run: $target found a fault; the end of $log:" >&2
    grep -v '^/bin/cp: cannot stat' "$log" | tail -40 >&2
  fi
  runs=$(grep -o '^#[0-9]*' "$log" | tr -d '#' | sort -n | tail -1)
  echo "fuzz-run: $target: ${runs:-0} executions in ${seconds} s, $(ls "$work/corpus" | wc -l) new corpus inputs"
  if [ "$merge" = 1 ]; then
    "$fuzzer" -set_cover_merge=1 "$source_dir/fuzz/corpus/$target" "$work/corpus" > "$work/merge.log" 2>&1
    echo "fuzz-run: $target: kept corpus now $(ls "$source_dir/fuzz/corpus/$target" | wc -l) inputs"
  fi
done
exit $status
