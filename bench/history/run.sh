#!/usr/bin/env bash
# The history of 100,000 members over 90 days (pass other counts as the two arguments): bytes
# per member and day, one day written into the history beside the same rows written into
# today's ranking, the member table read, computed and sorted; then a daily import of as many
# members into a base with that many days of history, beside the same import without its
# history day; last the history window on such a history, opened and sorted.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
members="${1:-100000}"
days="${2:-90}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_history bench_history_import bench_import_data \
    bench_history_data bench_history_window >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LC_ALL="${LC_ALL:-C.UTF-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/bench/history/bench_history" "$members" "$days" | grep -v '^history-write-ms'

# The import as a scheduled run does it, on the data of bench/import, into a base holding the
# history's days, beside the same import without its history day.
"$build/bench/import/bench_import_data" "$work" "$members"
"$build/bench/history/bench_history_import" "$work" "$days"

# The window, on a history of as many members and days written by the same team's generator.
"$build/bench/history/bench_history_data" "$work/historique.mdb" "$members" "$days" >/dev/null
"$build/bench/history/bench_history_window" "$work/historique.mdb"
