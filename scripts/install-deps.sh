#!/usr/bin/env bash
# Installs the Debian packages of one set when any of them is missing.
# Usage: scripts/install-deps.sh [run|all]
#   run  what building and running Tempril needs
#   all  that, and everything the tests, sanitizer builds, fuzz targets, benchmarks and demo need (default)
set -euo pipefail
set_name=${1:-all}

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    libpcre2-dev libthrift-dev thrift-compiler libboost-dev
    libcurl4-openssl-dev libssl-dev openssl ca-certificates libpugixml-dev
    # Registering the tempril: handler and opening folders and pages in the desktop's programs.
    tzdata desktop-file-utils xdg-utils shared-mime-info
    # A font that covers Japanese, for the sample language file and dates in recognised texts: Debian 12's
    # desktop fonts have no Japanese glyphs, so they would show as empty boxes.
    fonts-ipafont-gothic
)
test_packages=(
    zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
    # The sanitizer build and the fuzz targets: clang recommends, but does not pull in, libclang-rt-dev,
    # which holds libFuzzer and the sanitizers' run-time libraries.
    clang libclang-rt-dev
    locales libglib2.0-bin xdotool xclip xvfb x11-utils
    # The start-up benchmark runs its X server with a window manager.
    openbox
)

case $set_name in
    run) packages=("${run_packages[@]}") ;;
    all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac

echo "Checking the ${#packages[@]} Debian packages that $([ "$set_name" = run ] && echo "building and running Tempril need" || echo "building, running and testing Tempril need")…"
# One query for all of them: a package dpkg does not know is reported on standard error and counts as missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$NF == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing with apt-get: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
