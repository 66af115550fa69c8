#!/usr/bin/env bash
# Fuzzes the daily file reader and the import's checks with libFuzzer, under AddressSanitizer
# and UndefinedBehaviorSanitizer, for the given number of seconds (60 by default).
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${VEMO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVEMO_FUZZ=ON -DVEMO_SANITIZE=ON >/dev/null
cmake --build "$build" --target fuzz_daily_file -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/fuzz/corpus/* "$work"/
mkdir -p "$build/fuzz-artifacts"
"$build/tests/fuzz/fuzz_daily_file" "$work" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/" 2>&1 | tail -n 25
