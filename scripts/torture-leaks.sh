#!/usr/bin/env bash
# Leak check (as root, on a simulated host): every served operation of each
# provider library, for a privileged and an unprivileged caller, run N times
# and 2N times under valgrind's memcheck; the memory "definitely lost" and
# "indirectly lost" must not grow with the number of requests, and memcheck
# must report no other error.
#
#   scripts/torture-leaks.sh [--count N] [LIBRARY...]
#
# Defaults: N = 2, all four libraries (libtallowen libferngild libquendor libvantrel).
# BUILD_DIR names the build directory to use (default build). Exit status 1
# when a library loses more with 2N rounds than with N, or memcheck reports
# an error (an invalid read or write, a use of an uninitialised value, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
count=2
libraries=()
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    lib*) libraries+=("$1"); shift ;;
    *) echo "usage: $0 [--count N] [LIBRARY...]" >&2; exit 2 ;;
  esac
done
[ ${#libraries[@]} -gt 0 ] || libraries=(libtallowen libferngild libquendor libvantrel)
command -v valgrind > /dev/null || { echo "torture-leaks: valgrind is not installed" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target leak_probe -j"$(nproc)" > /dev/null
probe=$build/tests/reliability/leak_probe
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# "definitely lost: 1,234 bytes in 5 blocks" -> 1234
lost() { sed -n "s/.*$1 lost: \([0-9,]*\) bytes.*/\1/p" "$2" | tr -d , | tail -1; }

status=0
for library in "${libraries[@]}"; do
  summary=""
  for rounds in "$count" $((2 * count)); do
    log=$logs/$library-$rounds.log
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=none \
      --suppressions=tests/reliability/valgrind.supp --num-callers=30 \
      "$probe" "$library" "$rounds" > "$logs/$library-$rounds.out" 2> "$log" ||
      { cat "$log" >&2; exit 1; }
    if ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
      echo "torture-leaks: memcheck found errors serving $library:" >&2
      grep -v '^/bin/cp' "$log" | head -60 >&2
      status=1
    fi
    definite=$(lost definitely "$log"); indirect=$(lost indirectly "$log")
    summary="$summary $rounds rounds: definitely lost ${definite:-0}, indirectly lost ${indirect:-0};"
    eval "definite_$rounds=${definite:-0} indirect_$rounds=${indirect:-0}"
  done
  echo "torture-leaks: $library:$summary $(cat "$logs/$library-$count.out")"
  single_d=definite_$count double_d=definite_$((2 * count)) single_i=indirect_$count double_i=indirect_$((2 * count))
  if [ "${!double_d}" -gt "${!single_d}" ] || [ "${!double_i}" -gt "${!single_i}" ]; then
    echo "torture-leaks: $library loses more memory the more requests it serves:" >&2
    grep -A30 'definitely lost in\|indirectly lost in' "$logs/$library-$((2 * count)).log" | head -80 >&2
    status=1
  fi
done
exit $status
