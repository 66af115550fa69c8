#!/usr/bin/env bash
# Reading the official daily user summary: 2,500,000 rows, a team of 20,000 members among
# them, plain and compressed with bzip2. The reader's whole pass (every row of the team pulled
# as the import pulls them), and the whole import as a user runs it (vemo --import --equipe,
# against a register of 20,000 members, half of them keyed to a member, on the day after an
# import of the same team), side by side, in the same run, with awk counting the team's rows:
# on the plain file, after bzcat, and after lbzip2 -dc when it is installed. The reader's pass
# is also timed on one thread, for the plain file and the compressed one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
rows="${VEMO_BENCH_ROWS:-2500000}"
members="${VEMO_BENCH_MEMBERS:-20000}"
members="${VEMO_BENCH_MEMBERS:-20000}"
runs="${VEMO_BENCH_RUNS:-3}"
team=223518
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target vemo bench_summary bench_summary_data \
    bench_summary_db >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/daily_user_summary.txt"
"$build/bench/summary/bench_summary_data" "$file" "$rows" "$team" "$members"
bzip2 -k -9 "$file"
# The register, and yesterday's import of the team already in the base.
"$build/bench/summary/bench_summary_db" "$work/base.mdb" "$file" "$team" "$members"
# Yesterday's file is today's dated a day earlier: the same date would be nothing new.
sed '1s/^Tue Dec 22/Mon Dec 21/' "$file" >"$work/yesterday.txt"
"$build/vemo" --db "$work/base.mdb" --import "$work/yesterday.txt" --equipe "$team" >/dev/null
rm "$work/yesterday.txt"
count="awk -F'\t' -v t=$team '\$NF==t{n++} END{print n}'"

# Wall time in microseconds, peak memory in kB and the first word printed, of one command.
# An import starts from a fresh copy of the base, copied before the clock starts, and counts
# the lines it loaded.
measure() {
    local start end
    case "$1" in *--import*) cp "$work/base.mdb" "$work/run.mdb"; sync ;; esac
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/mem" sh -c "$1" >"$work/out"
    end=$(date +%s%N)
    local found
    found=$(sed -n 's/^Lignes chargées : //p' "$work/out")
    [ -n "$found" ] || found=$(cut -d' ' -f1 "$work/out")
    echo "$(( (end - start) / 1000 )) $(cat "$work/mem") $found"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A commands=(
    [awk]="$count '$file'"
    [vemo]="'$build/bench/summary/bench_summary' '$file' $team"
    [vemo_1]="'$build/bench/summary/bench_summary' '$file' $team 1"
    [bzcat]="bzcat '$file.bz2' | $count"
    [vemo_bz2]="'$build/bench/summary/bench_summary' '$file.bz2' $team"
    [vemo_bz2_1]="'$build/bench/summary/bench_summary' '$file.bz2' $team 1"
    [import]="'$build/vemo' --db '$work/run.mdb' --import '$file' --equipe $team"
    [import_bz2]="'$build/vemo' --db '$work/run.mdb' --import '$file.bz2' --equipe $team"
)
order=(awk vemo vemo_1 import bzcat vemo_bz2 vemo_bz2_1 import_bz2)
if command -v lbzip2 >/dev/null; then
    commands[lbzip2]="lbzip2 -dc '$file.bz2' | $count"
    order+=(lbzip2)
fi
cat "$file" "$file.bz2" >/dev/null # in the page cache for everyone
for _ in $(seq "$runs"); do
    for name in "${order[@]}"; do
        measure "${commands[$name]}" >>"$work/$name.times"
    done
done

# Everyone found the same members.
for name in "${order[@]}"; do
    found=$(cut -d' ' -f3 "$work/$name.times" | sort -u)
    if [ "$found" != "$members" ]; then
        echo "$name a trouvé « $found » membres de l'équipe au lieu de $members" >&2
        exit 1
    fi
done

time_of() { cut -d' ' -f1 "$work/$1.times" | median; }
mem_of() { cut -d' ' -f2 "$work/$1.times" | sort -n | tail -1; }
lbzip2_us=$(if [ -n "${commands[lbzip2]:-}" ]; then time_of lbzip2; else echo 0; fi)
echo "résumé quotidien de $rows lignes, équipe de $members membres (médiane de $runs) :"
echo "  fichier $(( $(stat -c %s "$file") / 1000000 )) Mo, compressé $(( $(stat -c %s "$file.bz2") / 1000000 )) Mo, $(nproc) cœurs"
awk -v a="$(time_of awk)" -v v="$(time_of vemo)" -v b="$(time_of bzcat)" \
    -v v1t="$(time_of vemo_1)" -v v1tm="$(mem_of vemo_1)" \
    -v vb="$(time_of vemo_bz2)" -v v1="$(time_of vemo_bz2_1)" -v l="$lbzip2_us" \
    -v vm="$(mem_of vemo)" -v vbm="$(mem_of vemo_bz2)" -v v1m="$(mem_of vemo_bz2_1)" \
    -v i="$(time_of import)" -v ib="$(time_of import_bz2)" -v im="$(mem_of import)" \
    -v ibm="$(mem_of import_bz2)" -v f="$members" 'BEGIN {
    printf "  awk                        %.3f s\n", a / 1e6
    printf "  lecture, fichier texte     %.3f s, mémoire max %.1f Mo\n", v / 1e6, vm / 1024
    printf "  lecture, texte sur un fil  %.3f s, mémoire max %.1f Mo\n", v1t / 1e6, v1tm / 1024
    printf "  vemo --import, texte       %.3f s, mémoire max %.1f Mo\n", i / 1e6, im / 1024
    printf "  bzcat | awk                %.3f s\n", b / 1e6
    if (l > 0) printf "  lbzip2 -dc | awk           %.3f s\n", l / 1e6
    printf "  lecture, fichier .bz2      %.3f s, mémoire max %.1f Mo\n", vb / 1e6, vbm / 1024
    printf "  lecture, .bz2 sur un fil   %.3f s, mémoire max %.1f Mo\n", v1 / 1e6, v1m / 1024
    printf "  vemo --import, .bz2        %.3f s, mémoire max %.1f Mo\n", ib / 1e6, ibm / 1024
    printf "  (import : registre de %d plieurs, la moitié de l'\''équipe)\n", f
    printf "  rapport lecture / awk : %.2f (objectif <= 0.50)\n", v / a
    printf "  rapport vemo --import / awk : %.2f (objectif <= 0.50)\n", i / a
    printf "  rapport lecture .bz2 / bzcat | awk : %.2f (objectif <= 1.00)\n", vb / b
    printf "  rapport vemo --import .bz2 / bzcat | awk : %.2f (objectif <= 1.00)\n", ib / b
    if (l > 0) printf "  rapport vemo --import .bz2 / lbzip2 -dc | awk : %.2f (vers 1.00)\n", ib / l
    m = vm; if (v1tm > m) m = v1tm; if (vbm > m) m = vbm; if (v1m > m) m = v1m
    if (im > m) m = im; if (ibm > m) m = ibm
    printf "  mémoire max < 150 Mo : %s\n", (m < 150 * 1024) ? "oui" : "non"
}'
