#!/usr/bin/env bash
# End-to-end suite: the project installed as a user would install it, deployed
# into real object managers (sfcb and OpenPegasus), and driven through wbemcli.
#
#   tests/e2e/run.sh [--cimom sfcb|pegasus] BUILD_DIR [CASE_FILE...]
#                                    run the cases (all of cases/*.sh by default),
#                                    once per object manager (both by default)
#   tests/e2e/run.sh --skip-reason [--cimom sfcb|pegasus] BUILD_DIR
#                                    print why a half would be skipped, if it would
#
# Exit status: 0 every case passed in every manager that ran, 1 a case or the
# set-up failed, 77 skipped altogether (one line per manager on stdout says
# why). See README.md beside this file for the form of a case file and the
# helpers it may use.
#
# What a run does for each object manager (as root):
#   1. `cmake --install BUILD_DIR --prefix SCRATCH/prefix`;
#   2. enters private mount, network, IPC, UTS and PID namespaces (loopback up);
#      overlays over /opt/sfcb, /opt/pegasus and /var, and empty file systems
#      over /srv, /tmp and /var/tmp, keep them private (the checkout, BUILD_DIR
#      and SCRATCH are bound back where they lie under one of those);
#   3. lays the simulated Samba host (build/simhost/simhost) over /etc, /usr, /var and /run;
#   4. deploys the installed files into the manager with the README's own
#      commands, starts it with basic authentication and two users, runs the
#      cases, stops it.
# When the PID namespace ends, everything started inside it ends with it; the
# mounts go with the mount namespace, and SCRATCH is removed.
set -uo pipefail

e2e_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$e2e_dir/../.." && pwd)
all_cimoms=(sfcb pegasus)
# Replaced by empty file systems inside the namespaces.
emptied_dirs=(/srv /tmp /var/tmp)

# The reason no half of the suite can run here, or nothing.
common_skip_reason() {
  local build=$1
  if ! command -v wbemcli >/dev/null; then
    echo "wbemcli is not installed (Debian package sblim-wbemcli)"
  elif ! command -v ip >/dev/null || ! command -v unshare >/dev/null; then
    echo "ip (iproute2) or unshare (util-linux) is missing"
  elif [ "$(id -u)" != 0 ]; then
    echo "it needs root (private namespaces and mounts)"
  elif grep -q '^SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "the plug-ins of this build are sanitized, and the object managers are not"
  else
    local dir path
    for dir in "${emptied_dirs[@]}"; do
      for path in "$build" "$source_dir"; do
        if [ "$(realpath "$path")" = "$dir" ]; then
          echo "$path is $dir, which the suite replaces with an empty file system"
          return
        fi
      done
    done
  fi
}

# The reason one manager's half cannot run here, or nothing.
skip_reason() {          # CIMOM BUILD
  local reason
  reason=$(common_skip_reason "$2")
  if [ -z "$reason" ]; then
    # shellcheck source=/dev/null
    reason=$(. "$e2e_dir/managers/$1.sh" && cimom_skip_reason)
  fi
  echo "$reason"
}

case ${1:-} in
  --in-namespace)
    # Step 2, as PID 1 of the new namespaces.
    shift
    cimom=$1 build=$2 scratch=$3
    shift 3
    ip link set lo up || exit 1
    # Writes to these land in SCRATCH (/root holds Debian's rpm database,
    # which the packages case writes, so two runs never share its lock);
    # /srv (the share directories), /tmp (fixed file names of sfcb's tools)
    # and /var/tmp (OpenPegasus's start file and local socket) are empty file
    # systems of their own, with the checkout, the build and SCRATCH kept.
    for dir in /opt/sfcb /opt/pegasus /var /root; do
      [ -d "$dir" ] || continue
      layer=$scratch/layers/${dir//\//_}
      mkdir -p "$layer/upper" "$layer/work"
      mount -t overlay e2e-overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir" || exit 1
    done
    mkdir -p /var/tmp
    for dir in "${emptied_dirs[@]}"; do
      [ "$dir" = /srv ] && mode=0755 || mode=1777
      "$source_dir/scripts/hide-directory.sh" "$dir" "$mode" "e2e-${dir//\//}" "$source_dir" "$build" "$scratch" || exit 1
    done
    # Step 3: everything from here on sees the simulated host.
    "$build/simhost/simhost" --state "$scratch/host" -- "$e2e_dir/run.sh" --on-host "$cimom" "$build" "$scratch" "$@"
    exit $?
    ;;
  --on-host)
    shift
    export E2E_CIMOM=$1 E2E_BUILD=$2 E2E_SCRATCH=$3
    shift 3
    # shellcheck source=session.sh
    . "$e2e_dir/session.sh"
    run_session "$@"
    exit $?
    ;;
esac

usage() { sed -n '4,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
print_skips=
if [ "${1:-}" = --skip-reason ]; then
  print_skips=1
  shift
fi
cimoms=("${all_cimoms[@]}")
if [ "${1:-}" = --cimom ]; then
  [ $# -ge 2 ] && [ -r "$e2e_dir/managers/$2.sh" ] || usage
  cimoms=("$2")
  shift 2
fi
[ $# -ge 1 ] || usage
build=$(cd "$1" && pwd) || exit 1
shift

if [ -n "$print_skips" ]; then
  for cimom in "${cimoms[@]}"; do
    reason=$(skip_reason "$cimom" "$build")
    [ -z "$reason" ] || echo "e2e_$cimom: skipped: $reason"
  done
  exit 0
fi

# Runs the cases against one manager in namespaces of its own.
run_half() {             # CIMOM CASE_FILE...
  local cimom=$1
  shift
  local scratch
  scratch=$(mktemp -d "/tmp/samba-cim-e2e-$cimom-XXXXXX") || return 1
  # Case files named on the command line are copied in: /tmp is private inside.
  local cases=() file
  mkdir "$scratch/cases"
  for file in "$@"; do
    cp "$file" "$scratch/cases/" || { rm -rf "$scratch"; return 1; }
    cases+=("$scratch/cases/$(basename "$file")")
  done
  echo "e2e [$cimom]: installing $build into $scratch/prefix"
  if ! cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "e2e [$cimom]: FAILED: cmake --install"
    rm -rf "$scratch"
    return 1
  fi
  unshare --mount --net --ipc --uts --pid --fork --mount-proc --propagation private \
    "$e2e_dir/run.sh" --in-namespace "$cimom" "$build" "$scratch" "${cases[@]}"
  local status=$?
  rm -rf "$scratch"
  return $status
}

ran=0 failed=0
for cimom in "${cimoms[@]}"; do
  reason=$(skip_reason "$cimom" "$build")
  if [ -n "$reason" ]; then
    echo "e2e_$cimom: skipped: $reason"
    continue
  fi
  ran=1
  run_half "$cimom" "$@" || failed=1
done
[ $ran = 1 ] || exit 77
exit $failed
