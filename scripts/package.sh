#!/usr/bin/env bash
# Builds the Debian package of the program, regexp-demo_<version>_<arch>.deb, in build-package/:
# a Release build of the program alone (no tests, tools or benchmarks) with Debian's hardening
# flags, stripped. JOBS=N sets the build's parallelism (all processors by default).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build-package"
bash "$top/scripts/install-deps.sh"

# Debian's flags for packaged programs: stack protector, fortified functions, read-only
# relocations bound at start. The debug information and -O2 go: the binary ships stripped and
# the Release build's -O3 stands.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
compileFlags="$(cd "$top" && dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
linkFlags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DREGEXP_DEMO_TESTS=OFF \
    -DREGEXP_DEMO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$compileFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" >/dev/null
rm -f "$build"/regexp-demo_*.deb
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target package
ls "$build"/regexp-demo_*.deb
