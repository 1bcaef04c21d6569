#!/usr/bin/env bash
# Installs the Debian packages Tempril needs to build, run and test, when any of them is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libpcre2-dev libthrift-dev thrift-compiler libboost-dev
    libcurl4-openssl-dev zlib1g-dev libssl-dev openssl ca-certificates libpugixml-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # The sanitizer build and the fuzz targets: clang recommends, but does not pull in, libclang-rt-dev,
    # which holds libFuzzer and the sanitizers' run-time libraries.
    clang libclang-rt-dev
    tzdata locales desktop-file-utils xdg-utils shared-mime-info libglib2.0-bin libqt6svg6
    xdotool xclip xvfb x11-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
