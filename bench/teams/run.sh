#!/usr/bin/env bash
# Importing the official daily team summary: a generated file of 130,000 teams, plain and
# compressed with bzip2. The import's own work inside one process (bench_teams: the reading,
# then the whole import with its commit), which is what the goal holds against awk counting the
# file's rows, and beside it the whole process as a user runs it (vemo --import --equipe on a
# fresh copy of a base: the program's start, Qt loaded, the base opened and committed), side by
# side in the same run: on the plain file and after bzcat. Then the bytes a kept day takes in the
# base: thirty days imported one after the other, the base's size before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
teams="${VEMO_BENCH_TEAMS:-130000}"
runs="${VEMO_BENCH_RUNS:-5}"
days="${VEMO_BENCH_DAYS:-30}"
team=12345
# Always rebuilt (incremental), so the figures are those of the code as it stands.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"${VEMO_BENCH_JOBS:-$(nproc)}" --target vemo vemo_mkdb bench_teams bench_teams_data >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/daily_team_summary.txt"
"$build/bench/teams/bench_teams_data" "$file" "$teams" 0
bzip2 -k -9 "$file"
"$build/vemo_mkdb" "$work/base.mdb" >/dev/null
count="awk -F'\t' 'NR > 2 { n++ } END { print n }'"

# Wall time in microseconds of one command; an import starts from a fresh copy of the base,
# copied before the clock starts.
measure() {
    case "$1" in *--import* | *bench_teams\ *) cp "$work/base.mdb" "$work/run.mdb"; sync ;; esac
    local start end
    start=$(date +%s%N)
    sh -c "$1" >"$work/out"
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 ))"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A commands=(
    [awk]="$count '$file'"
    [import]="'$build/vemo' --db '$work/run.mdb' --import '$file' --equipe $team"
    [inside]="'$build/bench/teams/bench_teams' '$file' $team '$work/run.mdb'"
    [bzcat]="bzcat '$file.bz2' | $count"
    [import_bz2]="'$build/vemo' --db '$work/run.mdb' --import '$file.bz2' --equipe $team"
    [inside_bz2]="'$build/bench/teams/bench_teams' '$file.bz2' $team '$work/run.mdb'"
)
order=(awk import inside bzcat import_bz2 inside_bz2)
cat "$file" "$file.bz2" >/dev/null # in the page cache for everyone
for _ in $(seq "$runs"); do
    for name in "${order[@]}"; do
        measure "${commands[$name]}" >>"$work/$name.times"
        # bench_teams prints its own figures: the reading and the import, in µs.
        case "$name" in inside*)
            sed -n 's/.*lecture \([0-9]*\) µs, import \([0-9]*\) µs.*/\1 \2/p' "$work/out" \
                >>"$work/$name.inner" ;;
        esac
    done
done
time_of() { median <"$work/$1.times"; }
inner_of() { cut -d' ' -f"$2" "$work/$1.inner" | median; }

# The bytes of a kept day: the base after one day, then after the days that follow.
cp "$work/base.mdb" "$work/days.mdb"
size_of() { stat -c %s "$work/days.mdb"; }
"$build/bench/teams/bench_teams_data" "$work/day.txt" "$teams" 0
"$build/vemo" --db "$work/days.mdb" --import "$work/day.txt" --equipe $team >/dev/null
one=$(size_of)
for d in $(seq 1 $((days - 1))); do
    "$build/bench/teams/bench_teams_data" "$work/day.txt" "$teams" "$d"
    "$build/vemo" --db "$work/days.mdb" --import "$work/day.txt" --equipe $team >/dev/null
done
all=$(size_of)

echo "résumé des équipes de $teams équipes (médiane de $runs) :"
echo "  fichier $(( $(stat -c %s "$file") / 1000 )) ko, compressé $(( $(stat -c %s "$file.bz2") / 1000 )) ko, $(nproc) cœurs"
awk -v a="$(time_of awk)" -v i="$(time_of import)" -v b="$(time_of bzcat)" \
    -v ib="$(time_of import_bz2)" -v r="$(inner_of inside 1)" -v n="$(inner_of inside 2)" \
    -v rb="$(inner_of inside_bz2 1)" -v nb="$(inner_of inside_bz2 2)" \
    -v one="$one" -v all="$all" -v days="$days" 'BEGIN {
    printf "  awk                               %.3f s\n", a / 1e6
    printf "  vemo --import, texte              %.3f s\n", i / 1e6
    printf "    dans le programme : lecture %.3f s, import complet %.3f s\n", r / 1e6, n / 1e6
    printf "  bzcat | awk                       %.3f s\n", b / 1e6
    printf "  vemo --import, .bz2               %.3f s\n", ib / 1e6
    printf "    dans le programme : lecture %.3f s, import complet %.3f s\n", rb / 1e6, nb / 1e6
    printf "  rapport import dans le programme / awk : %.2f (objectif <= 1.00)\n", n / a
    printf "    processus entier vemo --import / awk : %.2f (démarrage compris, sans objectif)\n", i / a
    printf "  rapport import .bz2 dans le programme / bzcat | awk : %.2f (objectif <= 1.00)\n", nb / b
    printf "    processus entier vemo --import .bz2 / bzcat | awk : %.2f (sans objectif)\n", ib / b
    printf "  octets par jour gardé : %d (sur %d jours ; objectif < 20 000)\n", (all - one) / (days - 1), days
}'
