#!/usr/bin/env bash
# Builds regexp-demo and starts it. Without a display it starts under Xvfb, a virtual one.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target regexp-demo
program="$top/build/src/app/regexp-demo"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No display: starting regexp-demo under xvfb-run, where its window is not visible." >&2
    exec xvfb-run -a "$program"
fi
exec "$program"
