#!/usr/bin/env bash
# Takes docs/screenshot-main.png: the real vemo, started under a virtual X display on a
# temporary database holding two made-up daily rankings.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEMO_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshot-main.png}"

# The capture tools, besides what the build needs (setup.sh test installs xvfb and xauth).
missing=()
for p in imagemagick x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
"$root/scripts/setup.sh" test

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
db="$work/vemo - base.mdb"
"$build_dir/vemo_mkdb" "$db"

# Two days of an imaginary team: 60 folders, yesterday's ranking a little different.
names=(Pliouf Kerguelen TeamBreizh Marmotte_42 Zebulon Azerty Anatole Capucine Gaston_L
       Oursinet Tournesol Biloute Cassoulet Rantanplan Mistral Ficelle Poivron Chouquette
       Tartiflette Gribouille Noisette Barbapapa Cerf-volant Loustic Papillote Pistou
       Ratatouille Sardine Tagada Vermicelle)
{
    echo "BEGIN;"
    echo "UPDATE parms SET path = '/home/equipe/vemo', nb_rec = 40;"
    echo "UPDATE \"date-vemo-j\" SET date = 'Mon Dec 21 08:00:00 CET 2026';"
    echo "UPDATE \"date-vemo-j-1\" SET date = 'Sun Dec 20 08:00:00 CET 2026';"
    shift=0
    for table in vemo_jour vemo_hier; do
        points=4875120
        for i in $(seq 1 60); do
            name="${names[$(((i * 7 + shift) % ${#names[@]}))]}"
            [ "$i" -gt 30 ] && name="${name}_$((i % 9 + 1))"
            [ "$table" = vemo_hier ] && points=$((points - 3100)) || points=$((points - 2900))
            ref=$((100 + i * 3))
            [ $((i % 11)) -eq 0 ] && ref="???"
            echo "INSERT INTO $table VALUES ($i, '$name', $((i * 37 % 900 + 100)),"\
                 "'$points', '$((4000 - i * 53))', '$ref', '');"
        done
        shift=3
    done
    echo "COMMIT;"
} | sqlite3 "$db"

export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_LOGGING_RULES="*.warning=false"
export VEMO_MESSAGES_TO_STDERR=1  # a message would show on the capture, never wait for a click
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -euo pipefail
    "$1" --db "$2" & pid=$!
    for _ in $(seq 1 100); do
        id=$(xwininfo -root -tree | awk "/Folding@Home - Donn/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "la fenêtre principale ne s'\''est pas ouverte" >&2; kill $pid; exit 1; }
    sleep 1.5  # let it paint
    import -window "$id" "$3"
    kill $pid
' _ "$build_dir/vemo" "$db" "$out"
echo "Capture : $out"
