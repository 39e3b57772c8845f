#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo and cpack (rpm for
# rpmbuild, dpkg-dev for dpkg-shlibdeps) need, when missing. samba and
# smbclient: the tests start the real smbd, inside private namespaces of their
# own (tests/real_smbd), and drive it with smbclient.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev valgrind rpm dpkg-dev
          samba smbclient)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Installing samba starts smbd and nmbd on the machine unless a policy
  # says no (some container images ship one). The tests need neither,
  # and are not disturbed by them: a policy that refuses every start is in
  # place while apt-get runs, when the machine has none of its own.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 0755 "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  apt-get update
  apt-get install -y "${missing[@]}"
fi
