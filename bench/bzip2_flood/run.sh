#!/usr/bin/env bash
# A damaged .bz2 must be refused in time and memory that grow at most linearly with its size.
# The hardest case for a decoder that cuts a file at its block magics: "BZh9" then the block
# magic (the six bytes "1AY&SY") repeated, every piece between two magics a block to try.
# Reads 50,000 and 100,000 copies (300 and 600 kB) with the summary reader on several threads
# and on one, beside bzip2 -t on the same files, and prints time, peak memory and the growth
# from one size to the double.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
runs="${VEMO_BENCH_RUNS:-3}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_summary >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flood() { { printf 'BZh9'; (set +o pipefail; yes '1AY&SY' | tr -d '\n' | head -c $((6 * $1))); } >"$2"; }
flood 50000 "$work/half.bz2"
flood 100000 "$work/whole.bz2"

# Wall time in microseconds and peak memory in kB of one command, which must fail.
measure() {
    local start end
    start=$(date +%s%N)
    if /usr/bin/time -f "%M" -o "$work/mem" sh -c "$1" >/dev/null 2>&1; then
        echo "« $1 » a lu le fichier endommagé sans erreur" >&2
        exit 1
    fi
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(tail -1 "$work/mem")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for size in half whole; do
    for _ in $(seq "$runs"); do
        measure "'$build/bench/summary/bench_summary' '$work/$size.bz2' 1" >>"$work/vemo_$size"
        measure "'$build/bench/summary/bench_summary' '$work/$size.bz2' 1 1" >>"$work/vemo1_$size"
        measure "bzip2 -t '$work/$size.bz2'" >>"$work/bzip2_$size"
    done
done
time_of() { cut -d' ' -f1 "$work/$1" | median; }
mem_of() { cut -d' ' -f2 "$work/$1" | sort -n | tail -1; }
echo "fichier .bz2 endommagé : « BZh9 » puis la marque de bloc répétée (médiane de $runs)"
for size in half whole; do
    label=$([ "$size" = half ] && echo "50 000 copies, 300 ko " || echo "100 000 copies, 600 ko")
    awk -v l="$label" -v v="$(time_of "vemo_$size")" -v vm="$(mem_of "vemo_$size")" \
        -v v1="$(time_of "vemo1_$size")" -v v1m="$(mem_of "vemo1_$size")" \
        -v b="$(time_of "bzip2_$size")" 'BEGIN {
        printf "  %s : lecture %.3f s (%.1f Mo), sur un fil %.3f s (%.1f Mo), bzip2 -t %.3f s\n",
            l, v / 1e6, vm / 1024, v1 / 1e6, v1m / 1024, b / 1e6
    }'
done
awk -v h="$(time_of vemo_half)" -v w="$(time_of vemo_whole)" -v wm="$(mem_of vemo_whole)" \
    -v b="$(time_of bzip2_whole)" 'BEGIN {
    printf "  croissance du temps pour une taille double : %.2f (linéaire : 2)\n", w / h
    printf "  rapport lecture / bzip2 -t, 600 ko : %.2f\n", w / b
    printf "  600 ko refusé en moins d'\''une seconde : %s ; mémoire max < 150 Mo : %s\n",
        (w < 1e6) ? "oui" : "non", (wm < 150 * 1024) ? "oui" : "non"
}'
