#!/bin/bash
# Who is connected, timed: `cmpicli ei VLX_SambaSession` (the providers loaded
# into one process, as bench/provider_timing does) against one `smbstatus
# --json` of the same state, with 1 and with 50 clients connected to a real
# smbd, measured in pairs, A B A B ..., in one run (bench/paired_timing).
#
#   BUILD_DIR=build RUNS=21 CLIENTS="1 50" bench/session_bench.sh     (as root)
#
# Prints one table row per number of clients: the medians of wall and of CPU
# time (the cmpicli process with the smbstatus it runs), and the medians of the
# ratios pair by pair. Everything runs inside private
# PID, network and mount namespaces on the simulated Samba host (simhost/):
# smbd listens on the loopback of its own network, with Samba's state, lock,
# cache and log directories on file systems of their own; the clients are
# smbclient sessions held open (each has a smbd process of its own). Nothing
# of the machine's Samba, /etc, /usr or /var changes, and every process of
# the run ends with it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside ]; then
  # On the simulated host, in the namespaces the outer half made.
  ip link set lo up
  # The simulated host hides the machine's smbd and lays a fake smbstatus;
  # the benchmark needs the real ones where the providers look for them.
  cp "$BENCH_STATE/smbd" /usr/sbin/smbd
  cp "$BENCH_STATE/smbstatus" /usr/bin/smbstatus
  for dir in /var/lib/samba /var/cache/samba /var/log/samba /run/samba; do
    mkdir -p "$dir"
    mount -t tmpfs tmpfs "$dir"
  done
  mkdir -p /var/lib/samba/private /var/lib/session-bench/pub
  chmod 777 /var/lib/session-bench/pub
  cat > /etc/samba/smb.conf <<'CONF'
[global]
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  map to guest = Bad User
  disable spoolss = yes
  load printers = no
  printcap name = /dev/null
[pub]
  path = /var/lib/session-bench/pub
  guest ok = yes
  read only = no
CONF
  mkdir -p /etc/zeb_misc
  echo 'root 0x10' > /etc/zeb_misc/privileges

  /usr/sbin/smbd -D
  sessions() { /usr/bin/smbstatus --json 2>/dev/null | grep -o '"session_dialect"' | wc -l; }
  for _ in $(seq 100); do [ -s /run/samba/smbd.pid ] && /usr/bin/smbstatus --json >/dev/null 2>&1 && break; sleep 0.1; done

  connected=0
  for clients in $BENCH_CLIENTS; do
    while [ "$connected" -lt "$clients" ]; do
      sleep 3600 | smbclient //127.0.0.1/pub -N >/dev/null 2>&1 &
      connected=$((connected + 1))
    done
    for _ in $(seq 300); do [ "$(sessions)" -ge "$clients" ] && break; sleep 0.1; done
    [ "$(sessions)" -eq "$clients" ] || { echo "session_bench: $(sessions) sessions, not $clients" >&2; exit 1; }
    listed=$("$BENCH_BUILD/cli/cmpicli" -r "$BENCH_ROOT/schema/VLX_SambaProviders.reg" -L "$BENCH_BUILD/libs" \
               ein VLX_SambaSession | grep -c VLX_SambaSession || true)
    [ "$listed" -eq "$clients" ] || { echo "session_bench: cmpicli lists $listed sessions, not $clients" >&2; exit 1; }
    figures=$("$BENCH_BUILD/bench/paired_timing" "$BENCH_RUNS" -- \
      "$BENCH_BUILD/cli/cmpicli" -r "$BENCH_ROOT/schema/VLX_SambaProviders.reg" -L "$BENCH_BUILD/libs" \
        ei VLX_SambaSession -- \
      /usr/bin/smbstatus --json)
    eval "$figures"  # a_ms, b_ms, ratio, min_ratio, max_ratio, a_cpu_ms, b_cpu_ms, cpu_ratio
    verdict=met
    awk "BEGIN { exit !($ratio > 1.3 || $cpu_ratio > 1.3) }" && verdict='**missed**'
    printf '| %s | %s ms | %s ms | %sx (%sx–%sx) | %s ms | %s ms | %sx | ≤ 1.3x | %s |\n' \
      "$clients" "$a_ms" "$b_ms" "$ratio" "$min_ratio" "$max_ratio" \
      "$a_cpu_ms" "$b_cpu_ms" "$cpu_ratio" "$verdict"
  done
  exit 0
fi

[ "$(id -u)" = 0 ] || { echo "session_bench: run as root" >&2; exit 1; }
root=$(dirname "$here")
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
for tool in /usr/sbin/smbd /usr/bin/smbstatus /usr/bin/smbclient "$build/cli/cmpicli" \
            "$build/bench/paired_timing" "$build/simhost/simhost" "$build/libs/libvantrel.so"; do
  [ -e "$tool" ] || { echo "session_bench: $tool is missing" >&2; exit 1; }
done
state=$(mktemp -d /tmp/session-bench-XXXXXX)
trap 'rm -rf "$state"' EXIT
cp /usr/sbin/smbd /usr/bin/smbstatus "$state/"

echo "| clients | \`cmpicli ei VLX_SambaSession\`, wall | \`smbstatus --json\`, wall | wall ratio (min–max) | \`cmpicli\`, CPU | \`smbstatus\`, CPU | CPU ratio | limit | |"
echo "|--:|--:|--:|--:|--:|--:|--:|--:|---|"
BENCH_ROOT=$root BENCH_BUILD=$build BENCH_STATE=$state BENCH_RUNS=${RUNS:-21} \
BENCH_CLIENTS=${CLIENTS:-"1 50"} \
  unshare --pid --net --mount --fork --mount-proc \
  "$build/simhost/simhost" --state "$state/host" -- bash "$here/session_bench.sh" --inside
