#!/usr/bin/env bash
# The month's figures on a history of 100,000 members over 365 days (pass other counts as the
# two arguments), each member behind one of 200 sub-team tags: the latest month's leaderboard
# and its window opened and sorted, the history window with its tab of 200 sub-teams, then
# `vemo --mois` run whole beside `vemo --tableau` on the same base.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
members="${1:-100000}"
days="${2:-365}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"${VEMO_BENCH_JOBS:-$(nproc)}" --target bench_month bench_month_data vemo >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LC_ALL="${LC_ALL:-C.UTF-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
base="$work/mois.mdb"

"$build/bench/month/bench_month_data" "$base" "$members" "$days" >/dev/null
"$build/bench/month/bench_month" "$base"

# The commands whole, start and end included: the median of five runs of each, in turns.
month="$(sqlite3 "$base" "SELECT substr(max(jour), 1, 7) FROM historique_jours")"
ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
mois=()
tableau=()
for _ in 1 2 3 4 5; do
    tableau+=("$(ms "$build/vemo" --db "$base" --tableau "$work/tableau.csv")")
    mois+=("$(ms "$build/vemo" --db "$base" --mois "$month" "$work/mois.csv")")
done
t=$(median "${tableau[@]}")
m=$(median "${mois[@]}")
printf 'commands, median of 5\n'
printf '  %-44s %8d ms (base)\n' "vemo --tableau" "$t"
printf '  %-44s %8d ms (%s x base; target < 1000 ms)\n' "vemo --mois $month" "$m" \
    "$(awk -v a="$m" -v b="$t" 'BEGIN { printf "%.2f", a / b }')"
