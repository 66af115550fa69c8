#!/usr/bin/env bash
# The register key upgrade run at each opening for writing, on registers of 100,000 members,
# beside the bare opening of the database and a plain read of every register row.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_register_keys >/dev/null
"$build/bench/register_keys/bench_register_keys" "$@"
