#!/usr/bin/env bash
# The headless import of 100,000 lines against a register of 100,000 members (half of them
# keyed to a name of the list), side by side with the sqlite3 shell doing the same database
# work from the list already split (baseline.sql), the history's day included; then the import
# as the window runs it; then the peak memory of a headless import of 1,000,000 lines beside
# one of 500,000 lines into the base as delivered, which must not grow with the file, and
# where the peak of the larger one comes from.
# VEMO_BENCH_LINES, VEMO_BENCH_RUNS and VEMO_BENCH_BIG_LINES change the sizes; VEMO_BENCH_BIG_LINES=0
# leaves the memory part out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
lines="${VEMO_BENCH_LINES:-100000}"
runs="${VEMO_BENCH_RUNS:-7}"
big="${VEMO_BENCH_BIG_LINES:-1000000}"
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target vemo bench_import_data bench_import_window \
    bench_import_peak >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/import/bench_import_data" "$work" "$lines"

# Wall time in microseconds, peak memory in kB and processor time (user and system, in
# seconds) of one command, on a fresh copy of the database. The processor time is told apart
# because other work on a shared machine stretches the wall time of both sides unevenly.
measure() {
    local db="$1"; shift
    cp "$work/base.mdb" "$work/$db"
    sync
    local start end
    start=$(date +%s%N)
    (cd "$work" && /usr/bin/time -f "%M %U %S" -o "$work/mem" "$@" >/dev/null)
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(awk '{ print $1, $2 + $3 }' "$work/mem")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/vemo.times"; : >"$work/shell.times"
for _ in $(seq "$runs"); do
    measure vemo.mdb "$build/vemo" --import "$work/jour.txt" --db "$work/vemo.mdb" >>"$work/vemo.times"
    measure shell.mdb sh -c "sqlite3 '$work/shell.mdb' <'$here/baseline.sql'" >>"$work/shell.times"
done

# Both did the same work.
for table in vemo_jour vemo_hier missing '"date-vemo-j"' '"date-vemo-j-1"' historique_noms \
    historique_jours historique_lignes; do
    a=$(sqlite3 "$work/vemo.mdb" "SELECT * FROM $table ORDER BY rowid" | md5sum)
    b=$(sqlite3 "$work/shell.mdb" "SELECT * FROM $table ORDER BY rowid" | md5sum)
    if [ "$a" != "$b" ]; then
        echo "différence dans $table entre vemo et le shell sqlite3" >&2
        exit 1
    fi
done

vemo_us=$(cut -d' ' -f1 "$work/vemo.times" | median)
shell_us=$(cut -d' ' -f1 "$work/shell.times" | median)
vemo_kb=$(cut -d' ' -f2 "$work/vemo.times" | sort -n | tail -1)
shell_kb=$(cut -d' ' -f2 "$work/shell.times" | sort -n | tail -1)
vemo_cpu=$(cut -d' ' -f3 "$work/vemo.times" | median)
shell_cpu=$(cut -d' ' -f3 "$work/shell.times" | median)
echo "import sans fenêtre de $lines lignes (médiane de $runs) :"
awk -v v="$vemo_us" -v s="$shell_us" -v vm="$vemo_kb" -v sm="$shell_kb" -v vc="$vemo_cpu" \
    -v sc="$shell_cpu" 'BEGIN {
    printf "  vemo --import     %.3f s (processeur %.2f s), mémoire max %.1f Mo\n", v / 1e6, vc,
           vm / 1024
    printf "  shell sqlite3     %.3f s (processeur %.2f s), mémoire max %.1f Mo\n", s / 1e6, sc,
           sm / 1024
    printf "  rapport vemo / shell : %.2f (objectif <= 1.05 : %s ; temps processeur : %.2f), " \
           "mémoire < 100 Mo : %s\n", v / s, (v <= 1.05 * s) ? "oui" : "non",
           (sc > 0) ? vc / sc : 0, (vm < 100 * 1024) ? "oui" : "non"
}'
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="*.warning=false" \
    "$build/bench/import/bench_import_window" "$work"

[ "$big" -gt 0 ] || exit 0
# Into the base as the program delivers it: nothing registered and no history, so every name
# is missing and new to the history; the Windows-1252 list and the same in UTF-8 with a BOM.
half=$((big / 2))
peak_kb() {
    local dir="$1" list="$2"
    cp "$dir/base.mdb" "$dir/vemo.mdb"
    /usr/bin/time -f "%M" -o "$dir/mem" "$build/vemo" --import "$dir/$list" --db "$dir/vemo.mdb" >/dev/null
    rm -f "$dir/vemo.mdb"
    cat "$dir/mem"
}
for n in "$half" "$big"; do
    mkdir -p "$work/m$n"
    "$build/bench/import/bench_import_data" "$work/m$n" "$n" 0
done
echo "mémoire max de l'import sans fenêtre dans la base livrée (registre vide, pas d'historique) :"
for list in jour.txt jour-utf8.txt; do
    half_kb=$(peak_kb "$work/m$half" "$list")
    big_kb=$(peak_kb "$work/m$big" "$list")
    awk -v l="$list" -v h="$half" -v b="$big" -v hm="$half_kb" -v bm="$big_kb" 'BEGIN {
        printf "  %s\n", (l == "jour.txt") ? "liste Windows-1252 :" : "liste UTF-8 avec BOM :"
        printf "    %7d lignes   %.1f Mo\n", h, hm / 1024
        printf "    %7d lignes   %.1f Mo (objectif < 150 Mo : %s)\n", b, bm / 1024,
               (bm < 150 * 1024) ? "oui" : "non"
        printf "    rapport %d / %d lignes : %.2f (objectif <= 1.30 : %s)\n", b, h, bm / hm,
               (bm <= 1.3 * hm) ? "oui" : "non"
    }'
done
cp "$work/m$big/base.mdb" "$work/m$big/vemo.mdb"
"$build/bench/import/bench_import_peak" "$work/m$big/vemo.mdb" "$work/m$big/jour.txt"
