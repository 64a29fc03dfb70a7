#!/usr/bin/env bash
# Builds regexp-demo and runs every test: the normal build's suites, a short fuzzing run of
# the component, and the suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/install-deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$jobs"
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

bash "$top/scripts/fuzz.sh" ci
bash "$top/scripts/test-sanitizers.sh"
# Last, the Debian package: built on its own, then checked.
bash "$top/scripts/check-package.sh"
