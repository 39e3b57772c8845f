#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo and cpack (rpm for
# rpmbuild, dpkg-dev for dpkg-shlibdeps) need, when missing.
set -euo pipefail
packages=(cmake g++ make nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev valgrind rpm dpkg-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi
