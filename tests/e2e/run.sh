#!/usr/bin/env bash
# End-to-end suite: the project installed as a user would install it, deployed
# into a real sfcb, and driven through wbemcli.
#
#   tests/e2e/run.sh BUILD_DIR [CASE_FILE...]    run the cases (all of cases/*.sh by default)
#   tests/e2e/run.sh --skip-reason BUILD_DIR     print why the suite would be skipped, if it would
#
# Exit status: 0 all cases passed, 1 a case or the set-up failed, 77 skipped
# (the one line on stdout says why). See README.md beside this file for the
# form of a case file and the helpers it may use.
#
# What a run does (as root):
#   1. `cmake --install BUILD_DIR --prefix SCRATCH/prefix`;
#   2. enters private mount, network, IPC, UTS and PID namespaces (loopback up);
#      overlays over /opt/sfcb and /var, and empty file systems over /srv and
#      /tmp, keep them private;
#   3. lays the simulated Samba host (build/simhost/simhost) over /etc, /usr, /var and /run;
#   4. deploys the installed files into sfcb with the README's own commands,
#      starts sfcb with basic authentication and two users, runs the cases,
#      stops sfcb.
# When the PID namespace ends, everything started inside it ends with it; the
# mounts go with the mount namespace, and SCRATCH is removed.
set -uo pipefail

e2e_dir=$(cd "$(dirname "$0")" && pwd)
sfcb_prefix=/opt/sfcb

# The reason the suite cannot run here, or nothing.
skip_reason() {
  local build=$1
  if [ ! -x "$sfcb_prefix/sbin/sfcbd" ] || [ ! -r "$sfcb_prefix/env.sh" ]; then
    echo "sfcb is not installed at $sfcb_prefix (../shared/cimom/install.sh installs it)"
  elif ! command -v wbemcli >/dev/null; then
    echo "wbemcli is not installed (Debian package sblim-wbemcli)"
  elif ! command -v ip >/dev/null || ! command -v unshare >/dev/null; then
    echo "ip (iproute2) or unshare (util-linux) is missing"
  elif [ "$(id -u)" != 0 ]; then
    echo "it needs root (private namespaces and mounts)"
  elif grep -q '^SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "the plug-ins of this build are sanitized, and sfcbd is not"
  fi
}

if [ "${1:-}" = --skip-reason ]; then
  reason=$(skip_reason "$2")
  [ -z "$reason" ] || echo "e2e_sfcb: skipped: $reason"
  exit 0
fi

case ${1:-} in
  --in-namespace)
    # Step 2, as PID 1 of the new namespaces.
    shift
    build=$1 scratch=$2
    shift 2
    ip link set lo up || exit 1
    # Writes to these land in SCRATCH; /srv (the share directories) and /tmp
    # (fixed file names of sfcb's tools) are empty file systems of their own.
    for dir in "$sfcb_prefix" /var; do
      layer=$scratch/layers/${dir//\//_}
      mkdir -p "$layer/upper" "$layer/work"
      mount -t overlay e2e-overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir" || exit 1
    done
    mount -t tmpfs -o mode=0755 e2e-srv /srv || exit 1
    # SCRATCH itself stays in reach at /mnt once /tmp is replaced.
    mount --bind "$scratch" /mnt || exit 1
    scratch=/mnt
    mount -t tmpfs -o mode=1777 e2e-tmp /tmp || exit 1
    # Step 3: everything from here on sees the simulated host.
    "$build/simhost/simhost" --state "$scratch/host" -- "$e2e_dir/run.sh" --on-host "$build" "$scratch" "$@"
    exit $?
    ;;
  --on-host)
    shift
    export E2E_BUILD=$1 E2E_SCRATCH=$2
    shift 2
    # shellcheck source=session.sh
    . "$e2e_dir/session.sh"
    run_session "$@"
    exit $?
    ;;
esac

[ $# -ge 1 ] || { sed -n '5,6p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 1
shift
reason=$(skip_reason "$build")
if [ -n "$reason" ]; then
  echo "e2e_sfcb: skipped: $reason"
  exit 77
fi
scratch=$(mktemp -d /tmp/samba-cim-e2e-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
# Case files named on the command line are copied in: /tmp is private inside.
cases=()
mkdir "$scratch/cases"
for file in "$@"; do
  cp "$file" "$scratch/cases/" || exit 1
  cases+=("/mnt/cases/$(basename "$file")")
done
echo "e2e: installing $build into $scratch/prefix"
if ! cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "e2e: FAILED: cmake --install"
  exit 1
fi
unshare --mount --net --ipc --uts --pid --fork --mount-proc --propagation private \
  "$e2e_dir/run.sh" --in-namespace "$build" "$scratch" "${cases[@]}"
