#!/usr/bin/env bash
# clang-tidy over every C++ file of src/, tests/ and bench/ that a build compiles, with the
# checks of .clang-tidy; any finding fails. It reads the build's compile_commands.json and
# its generated headers, so the build must have been made first (with -DVEMO_BENCH=ON for the
# benchmarks to be read too).
# Usage: scripts/check_tidy.sh [BUILD_DIR]   (build/ by default; VEMO_TIDY_JOBS, nproc by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="${VEMO_TIDY_JOBS:-$(nproc)}"

runner="$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)"
if [ -z "$runner" ] || ! command -v clang-tidy >/dev/null; then
    echo "clang-tidy manque : lancez d'abord scripts/setup.sh (il installe clang-tidy)." >&2
    exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check_tidy : $build/compile_commands.json manque, construisez d'abord." >&2
    exit 2
fi

log="$(mktemp)"
trap 'rm -rf "$log"' EXIT
started=$SECONDS
# The files of the tree only: not the moc and uic files the build generates.
if "$runner" -p "$build" -j "$jobs" -quiet "^$root/(src|tests|bench)/.*\.cpp\$" >"$log" 2>&1 &&
    ! grep -q -E '(warning|error): ' "$log"; then
    echo "check_tidy: aucun écart ($((SECONDS - started)) s, $jobs tâches)"
else
    grep -E -A3 '(warning|error): ' "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || tail -20 "$log" >&2
    echo "check_tidy: des écarts, ci-dessus" >&2
    exit 1
fi
