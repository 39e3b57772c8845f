#!/usr/bin/env bash
# Lays an empty file system over DIR in the caller's mount namespace (which
# must be private), and binds every PATH that lies under DIR back at its own
# place, so that a run which hides DIR keeps what it needs from there: its
# checkout, its build directory, its scratch directory.
#
#   scripts/hide-directory.sh DIR MODE NAME [PATH...]
#
# MODE is the mode of the new file system's root, NAME its name in the mount
# table. Exit status 1, with one line on stderr, when a PATH is DIR itself
# (it cannot be hidden and kept at once) or a mount fails.
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 DIR MODE NAME [PATH...]" >&2; exit 2; }
dir=$(realpath "$1") mode=$2 name=$3
shift 3

kept=()
for path in "$@"; do
  path=$(realpath "$path")
  if [ "$path" = "$dir" ]; then
    echo "hide-directory: $path is the directory to be hidden; it cannot be kept" >&2
    exit 1
  fi
  case $path/ in "$dir"/*) kept+=("$path") ;; esac
done
# A directory inside another kept one comes back with it.
mapfile -t sorted < <(printf '%s\n' "${kept[@]+"${kept[@]}"}" | sort -u | sed '/^$/d')
kept=()
outer=//
for path in "${sorted[@]+"${sorted[@]}"}"; do
  case $path/ in "$outer"/*) continue ;; esac
  kept+=("$path")
  outer=$path
done

# Each kept directory is held open across the mount and bound back from its
# descriptor: by its path, it would then lead into the empty file system.
descriptors=()
for path in "${kept[@]+"${kept[@]}"}"; do
  exec {fd}<"$path"
  descriptors+=("$fd")
done
mount -t tmpfs -o "mode=$mode" "$name" "$dir"
for i in "${!kept[@]}"; do
  mkdir -p "${kept[$i]}"
  mount --no-canonicalize --rbind "/proc/$$/fd/${descriptors[$i]}" "${kept[$i]}"
done
