#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (.clang-format at
# the root), naming each one. Fix with: clang-format -i FILE...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null; then
    echo "clang-format manque : apt-get install clang-format" >&2
    exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
    printf '%s\n' "${unformatted[@]}" >&2
    echo "check_format: ${#unformatted[@]} fichier(s) sur ${#files[@]} à remettre en forme (clang-format -i)" >&2
    exit 1
fi
echo "check_format: ${#files[@]} fichiers en forme"
