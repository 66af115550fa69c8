#!/usr/bin/env bash
# Start-up on 100,000 rows per ranking against the delivered empty database, and a full reload;
# then the start of the program as a process, command by command (--help, --tableau and
# --graphique on an empty base, --import of the example list), beside the same commands of an
# earlier vemo when one is given:
#   VEMO_BENCH_BEFORE=/path/to/vemo       an earlier build of the program, or
#   VEMO_BENCH_BEFORE_REV=<git revision>  that revision, exported and built in Release here.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
jobs="${VEMO_BENCH_JOBS:-$(nproc)}"
runs="${VEMO_BENCH_RUNS:-31}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target bench_startup vemo vemo_mkdb >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="*.warning=false"
"$build/bench/startup/bench_startup" "$@"

before="${VEMO_BENCH_BEFORE:-}"
if [ -z "$before" ] && [ -n "${VEMO_BENCH_BEFORE_REV:-}" ]; then
    rev="$(git -C "$root" rev-parse --short "$VEMO_BENCH_BEFORE_REV")"
    src="$root/build-bench-before/$rev"
    if [ ! -x "$src/build/vemo" ]; then
        rm -rf "$src" && mkdir -p "$src"
        git -C "$root" archive "$rev" | tar -x -C "$src"
        launcher=()
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
        cmake --build "$src/build" -j"$jobs" --target vemo >/dev/null
    fi
    before="$src/build/vemo"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/vemo_mkdb" "$work/base.mdb" >/dev/null
list="$root/examples/vemo-exemple.txt"

# Milliseconds (three decimals) of one run of the program with these arguments; an import
# starts from a fresh copy of the empty base, copied before the clock starts.
measure() {
    local program="$1" what="$2" start end
    cp "$work/base.mdb" "$work/run.mdb"
    rm -f "$work/out.csv" "$work/out.png"
    case "$what" in
    help) set -- --help ;;
    table) set -- --db "$work/run.mdb" --tableau "$work/out.csv" ;;
    chart) set -- --db "$work/run.mdb" --graphique "$work/out.png" ;;
    import) set -- --db "$work/run.mdb" --import "$list" ;;
    esac
    start=$(date +%s%N)
    "$program" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 ))"
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] / 1000 }'; }

whats=(help table chart import)
for _ in $(seq "$runs"); do
    for what in "${whats[@]}"; do
        measure "$build/vemo" "$what" >>"$work/now.$what"
        [ -z "$before" ] || measure "$before" "$what" >>"$work/before.$what"
    done
done
echo "démarrage du programme, médiane de $runs exécutions en alternance (ms) :"
for what in "${whats[@]}"; do
    now="$(median <"$work/now.$what")"
    case "$what" in
    help) label="vemo --help" ;;
    table) label="vemo --tableau, base vide" ;;
    chart) label="vemo --graphique, base vide" ;;
    import) label="vemo --import de la liste d'exemple" ;;
    esac
    if [ -n "$before" ]; then
        was="$(median <"$work/before.$what")"
        awk -v l="$label" -v n="$now" -v b="$was" \
            'BEGIN { printf "  %-38s %7.2f  avant %7.2f  écart %+6.2f ms (%.2f ×)\n", l, n, b, n - b, n / b }'
    else
        printf "  %-38s %7.2f\n" "$label" "$now"
    fi
done
