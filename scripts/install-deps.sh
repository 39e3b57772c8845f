#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the demo and cpack
# need, when missing. The two object managers of the end-to-end suite are no
# Debian packages: ../shared/cimom/install.sh and ../shared/pegasus/install.sh
# install them (see .ci/run); without them that suite skips, one line each.
set -euo pipefail
packages=(
  # the build, the unit tests and the benchmarks
  cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  # the fuzzers (clang with libFuzzer) and the leak torture
  clang libclang-rt-14-dev valgrind
  # cpack: rpmbuild, and dpkg-shlibdeps
  rpm dpkg-dev
  # Samba itself, which the tests compare with and drive: testparm and net
  # (samba-common-bin), smbd (samba), smbclient
  samba samba-common-bin smbclient
  # the end-to-end suite: its CIM client, private network namespaces (ip),
  # processes (ps, pkill) and the object managers' users (useradd)
  sblim-wbemcli iproute2 procps passwd
)
missing=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Installing samba starts smbd and nmbd on the machine unless a policy says
  # no. The tests run their own smbd in private namespaces and need neither:
  # while apt-get runs, a policy that refuses every start is in place, when
  # the machine has none of its own.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 0755 "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  apt-get update
  apt-get install -y "${missing[@]}"
fi
