#!/usr/bin/env bash
# Installs what is missing, builds Tempril and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DTEMPRIL_BUILD_TESTS=OFF -DTEMPRIL_BUILD_BENCH=OFF
exec "$root/build/app/tempril" "$@"
