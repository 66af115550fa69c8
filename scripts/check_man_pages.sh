#!/usr/bin/env bash
# The manual pages as man shows them: groff with every warning (-ww), once on the bytes as
# they are and once through preconv (-k, what man does with a UTF-8 page), and lexgrog, which
# mandb and apropos read the NAME line with. Any warning fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
for tool in groff lexgrog; do
    command -v "$tool" >/dev/null ||
        { echo "check_man_pages: $tool manque (scripts/setup.sh test l'installe)" >&2; exit 2; }
done
failures=0
for page in man/man1/*.1 man/*/man1/*.1; do
    for preconv in "" -k; do
        warnings="$(groff $preconv -man -ww -Tutf8 -z "$page" 2>&1)"
        if [ -n "$warnings" ]; then
            echo "$page (groff $preconv) :" >&2
            echo "$warnings" >&2
            failures=$((failures + 1))
        fi
    done
    if ! out="$(lexgrog "$page" 2>&1)" || grep -q "parse failed" <<<"$out"; then
        echo "$page (lexgrog) : $out" >&2
        failures=$((failures + 1))
    fi
done
if [ "$failures" -gt 0 ]; then
    echo "check_man_pages: $failures avertissement(s)" >&2
    exit 1
fi
echo "check_man_pages: pages de manuel sans avertissement"
