#!/usr/bin/env bash
# cmake/setup on a system with neither the build's tools nor Debian's
# apt-get: it names what to install and stops, building nothing.
set -euo pipefail
root=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for tool in bash dirname id env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
if said=$(PATH="$bin" bash "$root/cmake/setup" 2>&1); then
  echo "cmake/setup went on without the build's tools: $said"
  exit 1
fi
expected="Install these first: CMake 3.25 or later, g++ 12 or later, make, pkg-config, libspng, stb and GoogleTest"
[[ "$said" == "$expected"* ]] || { echo "cmake/setup said: $said"; exit 1; }
