#!/usr/bin/env bash
# Installs what building and running need when missing, builds Tempril, makes the built executable your
# user's handler of tempril: addresses (so the browser's authorization hand-back reaches the Tempril started
# here) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" "$root/build" -DTEMPRIL_BUILD_TESTS=OFF -DTEMPRIL_BUILD_BENCH=OFF
"$root/build/app/register/tempril_register" set "$root/build/app/tempril"
exec "$root/build/app/tempril" "$@"
