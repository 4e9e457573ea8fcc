#!/usr/bin/env bash
# Installs the Debian packages Joylark needs to build, test and run, each
# only when it is missing. Runs as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl1-mesa-dev libxcb1-dev libexpat1-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  xvfb xauth xdotool x11-utils openbox
  lintian
)
if [ "$#" -gt 0 ]; then packages+=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y "${missing[@]}"; then
  $sudo apt-get update || true
  if ! $sudo apt-get install -y "${missing[@]}"; then
    for p in "${missing[@]}"; do
      apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: (none)\|^$' && echo "Package not available: $p" >&2
    done
    echo "Could not install: ${missing[*]} (is the package registry reachable?)" >&2
    exit 1
  fi
fi
