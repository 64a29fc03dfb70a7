#!/usr/bin/env bash
# Builds regexp-fuzzer (clang, libFuzzer, ASan, UBSan) in build-fuzz and fuzzes the RegExp
# component for a number of seconds, starting from fuzz/corpus and fuzz/regressions.
# New inputs go to build-fuzz/corpus/TARGET, never into the checked-in corpus. Exits non-zero on a
# finding (crash, sanitizer report, leak, an input over FUZZ_TIMEOUT seconds, running out of
# memory); the input that caused it is left in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS]     fuzz for SECONDS (default 60)
#   scripts/fuzz.sh ci            replay the corpus, then a fixed number of runs from a fixed seed
#                                 (at most three minutes), the short run CI makes
#   scripts/fuzz.sh merge         minimise fuzz/corpus plus build-fuzz/corpus/TARGET into fuzz/corpus
#   FUZZ_WORKERS=N scripts/fuzz.sh 1800   fuzz with N processes (libFuzzer's -fork)
#   FUZZ_TARGET=dialect-fuzzer scripts/fuzz.sh 300   fuzz the pattern translator alone
#   FUZZ_TIMEOUT=30 scripts/fuzz.sh 1800   count an input as a hang only after 30 s (default 5):
#                                 for engine-fuzzer, whose every input runs several executors
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build-fuzz"
mode=${1:-60}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DREGEXP_DEMO_FUZZERS=ON -DREGEXP_DEMO_SANITIZE=ON -DREGEXP_DEMO_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    >/dev/null
target=${FUZZ_TARGET:-regexp-fuzzer}
cmake --build "$build" --target "$target" -j "$(nproc)"

fuzzer="$build/fuzz/$target"
scratch="$build/corpus/$target"
mkdir -p "$scratch" "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
common=(-max_len=4096 -timeout="${FUZZ_TIMEOUT:-5}" -rss_limit_mb=2560 -dict="$top/fuzz/regexp.dict"
        -artifact_prefix="$build/artifacts/" -print_final_stats=1)

if [[ $mode == merge ]]; then
    # Edges only (no hit counts), so that the checked-in corpus stays a few hundred files.
    merged=$(mktemp -d)
    "$fuzzer" "${common[@]}" -use_counters=0 -merge=1 "$merged" "$top/fuzz/corpus" "$scratch"
    rm -rf "$top/fuzz/corpus"
    mv "$merged" "$top/fuzz/corpus"
    chmod 755 "$top/fuzz/corpus"
    echo "fuzz/corpus: $(find "$top/fuzz/corpus" -type f | wc -l) files"
    exit 0
fi

if [[ $mode == ci ]]; then
    limit=(-seed=1 -runs=10000 -max_total_time=180)
elif [[ $mode =~ ^[0-9]+$ ]]; then
    limit=(-max_total_time="$mode")
else
    echo "usage: $0 [SECONDS | ci | merge]" >&2
    exit 2
fi
workers=${FUZZ_WORKERS:-1}
parallel=()
if ((workers > 1)); then
    # Fork mode ignores timeouts and running out of memory unless told otherwise.
    parallel=(-fork="$workers" -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0)
fi
# The first directory receives new inputs; the checked-in ones are only read.
corpora=("$scratch" "$top/fuzz/corpus")
if [[ -d $top/fuzz/regressions ]]; then
    corpora+=("$top/fuzz/regressions")
fi
exec "$fuzzer" "${common[@]}" "${parallel[@]}" "${limit[@]}" "${corpora[@]}"
