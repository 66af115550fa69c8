#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages the build needs
# (only those missing), then configures and builds into build/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEMO_BUILD_DIR:-$root/build}"

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-charts-dev libsqlite3-dev sqlite3
          libbz2-dev bzip2 tzdata
          libgl-dev xvfb xauth clang libclang-rt-14-dev fonts-liberation2)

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
cmake --build "$build_dir" -j"$(nproc)"
