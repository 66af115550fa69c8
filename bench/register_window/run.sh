#!/usr/bin/env bash
# The register window's fills on 100,000 register and active-member records.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-}"
if [[ -z "$build" ]]; then
    build="$root/build-bench"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
    cmake --build "$build" -j"$(nproc)" --target bench_register_window >/dev/null
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LC_ALL="${LC_ALL:-C.UTF-8}"
"$build/bench/register_window/bench_register_window"
