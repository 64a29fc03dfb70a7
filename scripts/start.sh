#!/usr/bin/env bash
# Builds regexp-demo and starts it. Without a display, run it as: xvfb-run bash scripts/start.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)" --target regexp-demo
exec "$top/build/src/app/regexp-demo"
