#!/usr/bin/env bash
# Every plug-in answers exactly as it does alone when the process finds a
# foreign libcmpiCppImpl.so.1 first on LD_LIBRARY_PATH, or has loaded one with
# RTLD_GLOBAL before the plug-in. A provider that does need the class library
# as a shared library (the tiny test provider) shows that the decoy is really
# in the way: it fails in both.
#
#   check_foreign_class_library.sh SIMHOST CMPICLI LIBDIR DECOY TINY_PROVIDER
set -uo pipefail
if [ "${1:-}" != --on-host ]; then
  state=$(mktemp -d /tmp/foreign-class-library-XXXXXX) || exit 1
  trap 'rm -rf "$state"' EXIT
  "$1" --state "$state" -- "$0" --on-host "${@:2}"
  exit $?
fi
shift
cmpicli=$1 libdir=$2 decoy=$3 tiny=$4
failures=0

service='VLX_SambaFileExportService.SystemCreationClassName="VLX_UnitaryComputerSystem",SystemName="VLX_UnitaryComputerSystem",CreationClassName="VLX_SambaFileExportService",Name="sambaservice"'

# A fresh host before every request, so that each mode meets the same files.
lay_host() {
  rm -rf /etc/samba && mkdir -p /etc/samba
  printf '[global]\n\tworkgroup = SALES\n[music]\n\tpath = /usr/share\n\tread only = yes\n' >/etc/samba/smb.conf
  install -m 0755 /dev/null /usr/sbin/smbd
  printf 'root 0x10\n' >/etc/zeb_misc/privileges
}

# cmpicli in one mode: alone, decoy first on the library path, decoy preloaded.
cli() {  # MODE ARGS...
  local mode=$1
  shift
  case $mode in
    alone) "$cmpicli" "$@" ;;
    library-path) LD_LIBRARY_PATH=$(dirname "$decoy")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$cmpicli" "$@" ;;
    preloaded) "$cmpicli" --preload "$decoy" "$@" ;;
  esac
}

run() {  # MODE ARGS...: the exit status, the output and smb.conf afterwards
  lay_host
  local out status
  out=$(cli "$@" 2>&1)
  status=$?
  printf 'exit %s\n%s\n--- smb.conf:\n%s\n' "$status" "$out" "$(cat /etc/samba/smb.conf)"
}

# check STATUS LIBRARY PROVIDER VERB OPERANDS...: cmpicli exits with STATUS
# alone, and answers the same, leaving the same smb.conf, in every mode.
check() {
  local args=(-l "$libdir/lib$2.so" -m "$3" "${@:4}")
  local expected got mode
  expected=$(run alone "${args[@]}")
  if [ "$(head -n 1 <<<"$expected")" != "exit $1" ]; then
    echo "FAIL (alone, expected exit $1): cmpicli ${args[*]}"
    sed 's/^/    /' <<<"$expected"
    failures=1
  fi
  for mode in library-path preloaded; do
    got=$(run "$mode" "${args[@]}")
    if [ "$got" != "$expected" ]; then
      echo "FAIL ($mode): cmpicli ${args[*]}"
      diff <(echo "$expected") <(echo "$got") | sed 's/^/    /'
      failures=1
    fi
  done
}

check 0 tallowen tallowen ei VLX_SambaFileShare
check 1 tallowen tallowen gi 'VLX_SambaFileShare.InstanceID="Samba:nosuch"'
check 0 ferngild ferngild ei VLX_SambaExportedFileShareSetting
check 0 quendor quendor ei VLX_SambaFileExportService
check 0 quendor quendor cm "$service" CreateExportedShare 'goal=Samba:docs"' SharedElementPath=/usr/share
check 1 quendor quendor cm "$service" CreateExportedShare 'goal=Samba:music"' SharedElementPath=/usr/share
check 0 vantrel vantrel ain "$service"
check 0 vantrel vantrel ei VLX_SambaElementSettingDataAssn
check 0 vantrel tallowen ein VLX_SambaFileShare

# The control: a provider linked against the shared class library.
if ! cli alone -l "$tiny" -m tiny ein Tiny_Widget >/dev/null 2>&1; then
  echo "FAIL: the tiny provider does not answer alone"
  failures=1
fi
for mode in library-path preloaded; do
  if cli "$mode" -l "$tiny" -m tiny ein Tiny_Widget >/dev/null 2>&1; then
    echo "FAIL ($mode): the decoy did not reach a provider that needs libcmpiCppImpl.so.1"
    failures=1
  fi
done

[ $failures = 0 ] && echo "every plug-in answered as alone, with the decoy first on the library path and preloaded"
exit $failures
