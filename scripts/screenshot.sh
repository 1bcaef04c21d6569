#!/usr/bin/env bash
# Renders the main window offscreen into docs/main-window.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DTEMPRIL_BUILD_TESTS=ON -DTEMPRIL_BUILD_BENCH=OFF
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$root/build/tests/screenshot/tempril_screenshot" "$root/docs/main-window.png"
echo "wrote docs/main-window.png"
