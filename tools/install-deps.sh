#!/usr/bin/env bash
# Installs the Debian packages the project needs, when one is missing.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libdeflate-dev libarchive-dev zstd
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-liberation libstb-dev
  zip unzip 7zip libarchive-tools default-jdk-headless strace
  xvfb openbox xdotool x11-apps x11-utils x11-xserver-utils
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "error: apt-get is not available; please install these Debian packages yourself: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "error: installing packages needs root; run as root or install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi
