#!/usr/bin/env bash
# The day's report on the history of 100,000 members over 90 days (pass other counts as the two
# arguments), written by the history benchmarks' generator: read and built beside the member
# table it starts from, then each format and the JSON feed written.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
members="${1:-100000}"
days="${2:-90}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target bench_report bench_history_data >/dev/null
export LC_ALL="${LC_ALL:-C.UTF-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/history/bench_history_data" "$work/historique.mdb" "$members" "$days" >/dev/null
"$build/bench/report/bench_report" "$work/historique.mdb"
