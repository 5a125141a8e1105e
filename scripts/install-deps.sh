#!/usr/bin/env bash
# Installs the Debian packages Quillwave builds, tests and runs with. Quick when all is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsleef-dev libtbb-dev libcli11-dev libgtest-dev libgmock-dev
  qt6-base-dev libgl-dev qt6-translations-l10n libfontconfig-dev
  qt6-tools-dev qt6-l10n-tools
  pandoc dpkg-dev lintian
  qt6-multimedia-dev qt6-svg-dev libkissfft-dev
  libsndfile1-dev libsoxr-dev libgme-dev zlib1g-dev
  fonts-ipafont-gothic
  xvfb xauth
)
# Extra tools for fuzzing, sanitizers, GUI screenshots (a second CJK font for the font fallback)
# and icon rendering: install-deps.sh --dev
if [[ "${1:-}" == "--dev" ]]; then
  packages+=(clang libclang-rt-14-dev espeak-ng sox imagemagick xdotool openbox librsvg2-bin
             fonts-vlgothic)
fi
# The arm64 cross build and qemu-user to run it (make check-aarch64), and to try older x86-64
# CPUs: install-deps.sh --cross. The arm64 libraries come through dpkg multiarch.
if [[ "${1:-}" == "--cross" ]]; then
  packages+=(g++-aarch64-linux-gnu qemu-user
             libsleef-dev:arm64 libtbb-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
             libsndfile1-dev:arm64 libsoxr-dev:arm64 libgme-dev:arm64 zlib1g-dev:arm64
             qt6-base-dev:arm64 qt6-svg-dev:arm64 libkissfft-dev:arm64)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [[ "${1:-}" == "--cross" ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
