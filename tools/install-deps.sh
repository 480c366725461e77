#!/usr/bin/env bash
# Installs the Debian packages the project needs, when one is missing.
# Usage: tools/install-deps.sh [--build | --fuzz | --format] [--list]
#   (none)   what building needs and what the tests, the demo and the
#            benchmarks need (make deps, make demo, make test)
#   --build  what building sfx-pack, the extractor image and their manual
#            pages needs, and nothing else (make install)
#   --fuzz   everything, and clang for the libFuzzer target (make fuzz)
#   --format clang-format 14 alone (make format, make format-check)
#   --list   print the packages of that set, one a line, and install nothing
set -euo pipefail

# Building: the compilers, CMake, the libraries sfx-pack links (zlib,
# libdeflate, libarchive), the headers of the window display (SDL2, X11) and
# of the PNG snapshots (stb), FreeType and fontconfig with the Liberation
# fonts for the font table compiled into GDI, help2man for the manual
# pages, and the cross compiler and lld for the 64-bit ARM image.
build_packages=(
  build-essential cmake make pkg-config python3 g++-aarch64-linux-gnu lld
  zlib1g-dev libdeflate-dev libarchive-dev
  libsdl2-dev libx11-dev libstb-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  help2man
)
# The tests, the demo and the benchmarks: GoogleTest and Google Benchmark,
# libpng to read snapshots back, the archivers whose archives are packed,
# a JDK for Java's jar archives, strace for the host call counts, an X
# server with a window manager and its tools for the window tests, man and
# bash-completion to check the installed pages and completion, debootstrap
# for an older system's root and qemu-user to run the 64-bit ARM image.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev debootstrap qemu-user
  zip unzip 7zip libarchive-tools zstd default-jdk-headless strace
  xvfb openbox xdotool x11-apps x11-utils x11-xserver-utils
  man-db bash-completion
)
fuzz_packages=(clang libclang-rt-14-dev)
# The version .clang-format was set with.
format_packages=(clang-format-14)

packages=("${build_packages[@]}")
set_name=all
list=0
for arg in "$@"; do
  case "$arg" in
    --build) set_name=build ;;
    --fuzz) set_name=fuzz ;;
    --format) set_name=format ;;
    --list) list=1 ;;
    *) echo "usage: tools/install-deps.sh [--build | --fuzz | --format] [--list]" >&2; exit 2 ;;
  esac
done
[ "$set_name" != build ] && packages+=("${test_packages[@]}")
[ "$set_name" = fuzz ] && packages+=("${fuzz_packages[@]}")
[ "$set_name" = format ] && packages=("${format_packages[@]}")
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "note: not a Debian system; make sure these are installed (Debian's names): ${packages[*]}" >&2
  exit 0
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
# Building alone takes no recommended packages, which would bring in more
# than it needs.
apt_options=(-y -qq)
[ "$set_name" = build ] && apt_options+=(--no-install-recommends)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install "${apt_options[@]}" "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi
