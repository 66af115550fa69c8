#!/usr/bin/env bash
# Start-up on 100,000 rows per ranking against the delivered empty database, and a full reload.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_startup >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="*.warning=false" \
    "$build/bench/startup/bench_startup" "$@"
