#!/usr/bin/env bash
# The history of 100,000 members over 90 days (pass other counts as the two arguments): bytes
# per member and day, one day written into the history beside the same rows written into
# today's ranking, the member table read, computed and sorted; then the headless import of a
# list of as many members (the import without the history), beside which the day's history
# write is set; last the history window on such a history, opened and sorted.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
members="${1:-100000}"
days="${2:-90}"
runs="${VEMO_BENCH_RUNS:-3}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target vemo bench_history bench_import_data \
    bench_history_data bench_history_window >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LC_ALL="${LC_ALL:-C.UTF-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/bench/history/bench_history" "$members" "$days" | tee "$work/history.out" |
    grep -v '^history-write-ms'
history_ms=$(awk '/^history-write-ms/ { print $2 }' "$work/history.out")

# The import as a scheduled run does it, on the data of bench/import.
"$build/bench/import/bench_import_data" "$work" "$members"
: >"$work/import.times"
for _ in $(seq "$runs"); do
    cp "$work/base.mdb" "$work/run.mdb"
    sync
    start=$(date +%s%N)
    "$build/vemo" --import "$work/jour.txt" --db "$work/run.mdb" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) >>"$work/import.times"
done
import_us=$(sort -n "$work/import.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v h="$history_ms" -v i="$import_us" -v n="$members" -v r="$runs" 'BEGIN {
    printf "  %-40s %8.1f ms (median of %d)\n", "vemo --import of " n " lines", i / 1000, r
    printf "  %-40s %8.2f x the import (target <= 0.50)\n", "one day written into the history", h * 1000 / i
    printf "  %-40s %8.2f x the import (target <= 1.50)\n", "the import with its history day", 1 + h * 1000 / i
}'

# The window, on a history of as many members and days written by the same team's generator.
"$build/bench/history/bench_history_data" "$work/historique.mdb" "$members" "$days" >/dev/null
"$build/bench/history/bench_history_window" "$work/historique.mdb"
