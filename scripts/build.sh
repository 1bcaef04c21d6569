#!/usr/bin/env bash
# Configures and builds Tempril. Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
# TEMPRIL_BUILD_TARGETS (blank-separated) builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# shellcheck disable=SC2086 # the targets are meant to split
cmake --build "$dir" --parallel "$(nproc)" ${TEMPRIL_BUILD_TARGETS:+--target $TEMPRIL_BUILD_TARGETS}
