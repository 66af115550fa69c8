#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages missing for the mode, then
# configures and builds into build/.
# Usage: scripts/setup.sh [run|test]
#   run  (./run)  what building and running vemo needs, and builds only the program;
#   test (./test, the default) also what the tests, the benchmarks, the screenshots (Xvfb),
#        the fuzzing (clang and its runtime), the format check (clang-format), clang-tidy and
#        the check of the manual pages (groff, lexgrog of man-db) use.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEMO_BUILD_DIR:-$root/build}"
mode="${1:-test}"

# fonts-noto-color-emoji: emoji in members' names are drawn, not shown as empty boxes.
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libsqlite3-dev libgl-dev
          libbz2-dev libicu-dev fonts-liberation2 fonts-noto-color-emoji qt6-translations-l10n tzdata)
case "$mode" in
run) ;;
test) packages+=(sqlite3 bzip2 xvfb xauth clang libclang-rt-14-dev clang-format clang-tidy dpkg-dev
                 file groff man-db) ;;
*)
    echo "usage : scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installation des paquets manquants : ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="${VEMO_BUILD_TYPE:-RelWithDebInfo}" \
    ${VEMO_CMAKE_ARGS:-} >/dev/null
# ./run needs the program only: vemo, vemo_mkdb and the delivered base beside them. ./test
# builds the rest (tests, package files).
case "$mode" in
run) cmake --build "$build_dir" -j"$(nproc)" --target vemo vemo_mkdb delivered_db ;;
test) cmake --build "$build_dir" -j"$(nproc)" ;;
esac
