#!/usr/bin/env bash
# Takes the pictures of the README: the real vemo, started under a virtual X display on
# temporary databases holding made-up daily rankings.
#   docs/screenshot-main.png         the main window, a team of 60 members
#   docs/screenshot-main-100000.png  the main window, days of 100,000 rows
#   docs/screenshot-plieurs.png      the register window, days of 100,000 rows
#   docs/screenshot-progression.png  the progression window, days of 100,000 rows
#   docs/screenshot-historique.png   the history window, 100,000 members over 90 days
#   docs/screenshot-mois.png         the month's ranking on that history
#   docs/screenshot-rapport.png      the day's report window on that history
#   docs/screenshot-equipes.png      the team window, 40 days of team summaries of 2,000 teams
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEMO_BUILD_DIR:-$root/build}"
docs="${1:-$root/docs}"

# The capture tools, besides what the build needs (setup.sh test installs xvfb and xauth).
missing=()
for p in imagemagick x11-utils xdotool; do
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

# Two days of an imaginary team: 60 members, yesterday's ranking a little different.
names=(Pliouf Kerguelen TeamBreizh Marmotte_42 Zebulon Azerty Anatole Capucine Gaston_L
       Oursinet Tournesol Biloute Cassoulet Rantanplan Mistral Ficelle Poivron Chouquette
       Tartiflette Gribouille Noisette Barbapapa Cerf-volant Loustic Papillote Pistou
       Ratatouille Sardine Tagada Vermicelle)
{
    echo "BEGIN;"
    echo "UPDATE parms SET path = '/home/equipe/vemo', nb_rec = 40;"
    echo "UPDATE \"date-vemo-j\" SET date = '21/12/2026 08:00';"
    echo "UPDATE \"date-vemo-j-1\" SET date = '20/12/2026 08:00';"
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

# Two days of 100,000 members: today everyone a little further on, some newcomers, the
# figures as wide as a team's can get (points of thirteen digits).
big="$work/grande.mdb"
"$build_dir/vemo_mkdb" "$big"
sqlite3 "$big" <<'SQL'
BEGIN;
UPDATE parms SET path = '/home/equipe/vemo', nb_rec = 100;
UPDATE "date-vemo-j" SET date = '21/12/2026 08:00';
UPDATE "date-vemo-j-1" SET date = '20/12/2026 08:00';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO vemo_hier SELECT i, 'Plieur_' || ((i * 7919) % 100000), 1000000 + i,
    CAST(9876543210000 / i AS TEXT), CAST(4000000 / i AS TEXT),
    CASE WHEN i % 3 = 0 THEN '???' ELSE CAST(i AS TEXT) END, '' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO vemo_jour SELECT i,
    CASE WHEN i % 997 = 0 THEN 'Nouveau_' || i ELSE 'Plieur_' || (((i + i % 5) * 7919) % 100000) END,
    1000000 + i, CAST(9876543210000 / i + (100000 - i) * 37 AS TEXT),
    CAST(4000000 / i + 3 AS TEXT), CASE WHEN i % 3 = 0 THEN '???' ELSE CAST(i AS TEXT) END, ''
    FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO plieurs SELECT i, 'Plieur_' || ((i * 7919) % 100000), 'PLIEUR_' || ((i * 7919) % 100000) FROM n;
INSERT INTO missing SELECT plieur, folding FROM vemo_jour WHERE plieur LIKE 'Nouveau_%';
COMMIT;
SQL

# A history of 100,000 members over 90 days, by the history benchmarks' generator.
bench_build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$bench_build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$bench_build" -j"$(nproc)" --target bench_history_data >/dev/null
history="$work/historique.mdb"
"$bench_build/bench/history/bench_history_data" "$history" 100000 90 >/dev/null
sqlite3 "$history" "UPDATE parms SET path = '/home/equipe/vemo', nb_rec = 100;"

# Team summaries of 2,000 teams over 40 days to 21 December 2026 (two days never fetched),
# imported as « Mise à jour » would: team 223518 climbs past the teams just ahead of it.
teams="$work/equipes.mdb"
"$build_dir/vemo_mkdb" "$teams"
sqlite3 "$teams" "UPDATE parms SET path = '/home/equipe/vemo', nb_rec = 100, equipe = 223518;"
summaries="$work/resumes"
mkdir -p "$summaries"
for d in $(seq 0 39); do
    [ "$d" -eq 12 ] || [ "$d" -eq 27 ] && continue
    day=$(date -u -d "2026-11-12 + $d days" "+%a %b %e 10:20:01 GMT %Y")
    awk -v d="$d" -v stamp="$day" 'BEGIN {
        split("Les Plieurs Bretons|Gridcoin|LinusTechTips|Overclockers UK|HardOCP|Team Tahoe|" \
              "PC Perspective|Hardware.fr|Planet 3DNow!|Rechenkraft.net|Canardpc.com|" \
              "Mitglieder der Folding@Home Gemeinschaft|AnandTech|Équipe Québec|TSC! Russia|" \
              "Dutch Power Cows|Ars Technica|Team China|SETI.Germany|Italia Folding", label, "|")
        print stamp
        print "team\tteamname\tscore\twu"
        print "0\tDefault (No team specified)\t8213749748944\t364747804"
        for (i = 1; i <= 2000; i++) {
            team = (i == 140) ? 223518 : 1000 + i * 37
            name = (i == 140) ? label[1] : label[i % 19 + 2] " " i
            score = int(4e12 / (i ^ 1.25)) + int(2e10 / (i ^ 1.1)) * d
            if (i == 140) score = int(4e12 / (138.6 ^ 1.25)) + 95000000 * d
            printf "%d\t%s\t%.0f\t%.0f\n", team, name, score, int(score / 9000)
        }
    }' >"$summaries/daily_team_summary_$d.txt"
    "$build_dir/vemo" --db "$teams" --import "$summaries/daily_team_summary_$d.txt" >/dev/null
done

export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_LOGGING_RULES="*.warning=false"
export VEMO_MESSAGES_TO_STDERR=1  # a message would show on the capture, never wait for a click
# Window places are not the user's: a scratch configuration directory.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$docs"
# shoot DB OUT [MENU]: starts vemo on DB, opens the window of the menu item MENU ("plieurs",
# "progression", "historique", "mois", "equipes" or "rapport") when given, and captures the window in front into OUT.
shoot() {
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        set -euo pipefail
        find_window() {
            for _ in $(seq 1 300); do
                id=$(xwininfo -root -tree | awk -v t="$1" "index(\$0, t) {print \$1; exit}")
                [ -n "$id" ] && { echo "$id"; return; }
                sleep 0.1
            done
        }
        "$1" --db "$2" & pid=$!
        id=$(find_window "Folding@Home - Donn")
        [ -n "$id" ] || { echo "la fenêtre principale ne s'\''est pas ouverte" >&2; kill $pid; exit 1; }
        sleep 2  # let it load and paint
        case "$4" in
        plieurs) menu_x=110; title="Gestion des plieurs" ;;
        progression) menu_x=257; title="Progression du jour" ;;
        historique) menu_x=343; items=1; title="Historique"; pick="150 313" ;;
        mois) menu_x=343; items=2; title="Mois - V" ;;
        equipes) menu_x=405; title="Équipes - V" ;;
        rapport) menu_x=495; title="Rapport du jour" ;;
        *) title="" ;;
        esac
        if [ -n "$title" ]; then
            xdotool mousemove --window "$id" "$menu_x" 10 click 1
            # « Historique » is a menu of its own: its Nth item chosen with the keyboard.
            if [ -n "${items:-}" ]; then
                sleep 0.5
                for _ in $(seq 1 "$items"); do xdotool key Down; done
                xdotool key Return
            fi
            id=$(find_window "$title")
            [ -n "$id" ] || { echo "la fenêtre « $title » ne s'\''est pas ouverte" >&2; kill $pid; exit 1; }
            sleep 3
            # A member picked in the grid (the tenth row), for a radar with names in it.
            if [ -n "${pick:-}" ]; then
                xdotool mousemove --window "$id" $pick click 1
                sleep 2
            fi
        fi
        import -window "$id" "$3"
        kill $pid
    ' _ "$build_dir/vemo" "$1" "$2" "${3:-}"
    echo "Capture : $2"
}
shoot "$db" "$docs/screenshot-main.png"
shoot "$big" "$docs/screenshot-main-100000.png"
shoot "$big" "$docs/screenshot-plieurs.png" plieurs
shoot "$big" "$docs/screenshot-progression.png" progression
shoot "$history" "$docs/screenshot-historique.png" historique
shoot "$history" "$docs/screenshot-mois.png" mois
shoot "$history" "$docs/screenshot-rapport.png" rapport
shoot "$teams" "$docs/screenshot-equipes.png" equipes
