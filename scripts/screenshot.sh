#!/usr/bin/env bash
# Renders the README's pictures offscreen into docs/: the main window, and the timestamp window of a demo note
# (the notes of scripts/demo.sh) with its date and time candidates.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all
TEMPRIL_BUILD_TARGETS=tempril_screenshot \
    "$root/scripts/build.sh" "$root/build" -DTEMPRIL_BUILD_TESTS=ON -DTEMPRIL_BUILD_BENCH=OFF
mkdir -p "$root/docs"
LC_ALL=C.UTF-8 no_proxy=127.0.0.1,localhost QT_QPA_PLATFORM=offscreen \
    "$root/build/tests/screenshot/tempril_screenshot" "$root/docs"
echo "wrote docs/main-window.png and docs/timestamp-window.png"
