#!/usr/bin/env bash
# Fuzzes the daily file (reader, import, progression) and the text the windows' boxes take
# (number checks, settings checks, name key, registration) with libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer. Both targets run side by side for the given
# number of seconds (60 by default). Exits non-zero when either finds a crash, a hang, a leak
# or a sanitizer report; the input at fault is kept in build-fuzz/fuzz-artifacts/.
# Usage: scripts/fuzz.sh [SECONDS]   (VEMO_FUZZ_SEED=N replays the same mutations, as CI does)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${VEMO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(fuzz_daily_file fuzz_typed_text fuzz_summary)

if ! command -v clang++ >/dev/null; then
    echo "clang++ manque : lancez d'abord scripts/setup.sh (il installe clang et libclang-rt-14-dev)." >&2
    exit 2
fi
echo "Construction des cibles de fuzzing dans $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVEMO_FUZZ=ON -DVEMO_SANITIZE=ON >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8
# A report must stop the run; leaks are reported at the end of each input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

pids=()
for target in "${targets[@]}"; do
    corpus="$work/${target#fuzz_}"
    mkdir -p "$corpus"
    cp "$root/tests/fuzz/corpus/${target#fuzz_}"/* "$corpus"/
    "$build/tests/fuzz/$target" "$corpus" -dict="$root/tests/fuzz/${target#fuzz_}.dict" \
        -max_total_time="$seconds" -max_len=4096 ${VEMO_FUZZ_SEED:+-seed="$VEMO_FUZZ_SEED"} \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$target-" >"$build/fuzz-logs/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    log="$build/fuzz-logs/$target.log"
    if wait "${pids[$i]}"; then
        result="rien trouvé"
    else
        result="ÉCHEC (voir $log)"
        status=1
    fi
    echo "== $target : $result"
    # The last coverage line, then the final statistics.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E '^(stat::|Done )' "$log" || true
    if [ "$status" -ne 0 ]; then
        grep -E -A 30 'broken:|ERROR|runtime error|SUMMARY|deadly signal|timeout' "$log" | head -n 60 || true
    fi
done
exit "$status"
