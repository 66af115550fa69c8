#!/usr/bin/env bash
# A team of 3,000 members followed hour by hour for 14 days: the room its updates take in the
# base (« Relevés gardés » 14 against the last of each day only) and the time of one more
# hourly import of the team file and the members' file, against the same import into the base
# that kept each day's last update only, in the same run. The members' files hold the team and
# a few other donors: reading a whole official file is bench/summary's measure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
jobs="${VEMO_BENCH_JOBS:-4}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target bench_updates vemo_mkdb >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/vemo_mkdb" "$work/vide.mdb" >/dev/null
TZ=Europe/Paris "$build/bench/updates/bench_updates" "$work" "$work/vide.mdb" \
    "${VEMO_BENCH_MEMBERS:-3000}" "${VEMO_BENCH_DAYS:-14}" "${VEMO_BENCH_OTHERS:-2000}" 3
# The worst case: every member gains every hour.
TZ=Europe/Paris "$build/bench/updates/bench_updates" "$work" "$work/vide.mdb" \
    "${VEMO_BENCH_MEMBERS:-3000}" "${VEMO_BENCH_DAYS:-14}" "${VEMO_BENCH_OTHERS:-2000}" 1
