#!/usr/bin/env bash
# The folder window's fills on 100,000 register and active-folder records.
set -euo pipefail
build="${VEMO_BENCH_BUILD_DIR:?}"
"$build/bench/folders/bench_folders"
