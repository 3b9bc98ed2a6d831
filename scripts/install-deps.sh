#!/usr/bin/env bash
# Installs every Debian package Viroz needs to build, test, benchmark and run.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev clang-format lld
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
  libssl-dev libsqlite3-dev
  libprotobuf-dev protobuf-compiler
  libqrencode-dev liblog4cxx-dev
  libbenchmark-dev
  xauth xvfb fonts-noto-cjk fonts-dejavu-core
  qtwebengine5-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
