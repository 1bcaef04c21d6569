#!/usr/bin/env bash
# Configures and builds Tempril. Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
# TEMPRIL_BUILD_TARGETS, when set, names the only targets to build (blank-separated) instead of all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# shellcheck disable=SC2086 # the target list is split on purpose
cmake --build "$dir" --parallel "$(nproc)" ${TEMPRIL_BUILD_TARGETS:+--target $TEMPRIL_BUILD_TARGETS}
