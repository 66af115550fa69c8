#!/usr/bin/env bash
# Builds (Release) and runs every benchmark, printing each one's figures and ratios.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
for script in "$root"/bench/*/run.sh; do
    echo "== $(basename "$(dirname "$script")")"
    VEMO_BENCH_BUILD_DIR="$build" bash "$script"
done
