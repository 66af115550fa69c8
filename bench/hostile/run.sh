#!/usr/bin/env bash
# What hostile files and a hostile server cost: peak memory and time of vemo --import and
# vemo --telecharger on inputs made to be large, endless or explosive, beside the same bytes
# read by the system's own tools in the same run, and against the ceilings the program holds
# to: a real day (2,500,000 rows) under 150 MB, no input over 200 MB. The server is one of this
# script's own, on 127.0.0.1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${VEMO_BENCH_BUILD_DIR:-$root/build-bench}"
bomb_mb="${VEMO_BENCH_BOMB_MB:-3072}"
team=223518
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEMO_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target vemo vemo_mkdb bench_summary_data >/dev/null
work="$(mktemp -d)"
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_CACHE_HOME="$work/cache"

"$build/vemo_mkdb" "$work/base.mdb" >/dev/null
"$build/bench/summary/bench_summary_data" "$work/day.txt" 2500000 "$team" 20000
"$build/bench/summary/bench_summary_data" "$work/ten.txt" 10000000 "$team" 20000
bzip2 -k -9 "$work/day.txt"
stamp="$(head -1 "$work/day.txt")"
# Bombs: a sound head, then gigabytes of line ends (members) or of one team's line (teams).
{ printf '%s\nname\tscore\twu\tteam\n' "$stamp"; head -c "${bomb_mb}M" /dev/zero | tr '\0' '\n'; } |
    bzip2 -9 >"$work/users_bomb.bz2"
{ printf '%s\nteam\tteamname\tscore\twu\n%s\tx\t5\t5\n' "$stamp" "$team"
  head -c "${bomb_mb}M" /dev/zero | tr '\0' '\n'; } | bzip2 -9 >"$work/teams_bomb.bz2"

# Peak memory (MB) and wall time (s) of one command, whatever its status.
measure() {
    cp "$work/base.mdb" "$work/run.mdb"
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/mem" sh -c "$1" >"$work/out" 2>&1 || true
    end=$(date +%s%N)
    awk -v kb="$(tail -1 "$work/mem")" -v us="$(( (end - start) / 1000 ))" \
        'BEGIN { printf "%7.1f MB %8.2f s", kb / 1024, us / 1e6 }'
}
row() { # label, command, ceiling in MB, baseline command
    local mine base said
    mine="$(measure "$2")"
    said="$(sed -n '1,2p' "$work/out" | cut -c1-160)"
    base="$(measure "$4")"
    printf '%-44s %s   (plafond %s MB)   à côté : %s\n' "$1" "$mine" "$3" "$base"
    printf '%s\n' "$said" | sed 's/^/    /'
}
vemo="'$build/vemo' --db '$work/run.mdb'"
echo "Entrée                                       vemo               plafond         outil du système"
row "jour réel, 2 500 000 lignes (texte)" "$vemo --import '$work/day.txt' --equipe $team" 150 \
    "wc -l '$work/day.txt'"
row "jour réel, 2 500 000 lignes (bzip2)" "$vemo --import '$work/day.txt.bz2' --equipe $team" 150 \
    "bzcat '$work/day.txt.bz2' | wc -l"
row "résumé de 10 000 000 lignes (texte)" "$vemo --import '$work/ten.txt' --equipe $team" 200 \
    "wc -l '$work/ten.txt'"
row "/dev/zero" "timeout 60 $vemo --import /dev/zero --equipe 7" 200 "head -c 4096 /dev/zero | wc -c"
row "bombe bzip2 des membres (${bomb_mb} Mo décompressés)" \
    "$vemo --import '$work/users_bomb.bz2' --equipe $team" 200 "bzcat '$work/users_bomb.bz2' | wc -c"
row "bombe bzip2 des équipes (${bomb_mb} Mo décompressés)" \
    "$vemo --import '$work/teams_bomb.bz2' --equipe $team" 200 "bzcat '$work/teams_bomb.bz2' | wc -c"

# The server: 3 GiB of zeros, announced or not.
cat >"$work/server.py" <<'PY'
import http.server, sys
class Zeros(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        if self.path == "/annonce":
            self.send_header("Content-Length", str(3 << 30))
        self.end_headers()
        block = bytes(1 << 20)
        try:
            for _ in range(3 << 10):
                self.wfile.write(block)
        except (BrokenPipeError, ConnectionResetError):
            pass
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Zeros)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/server.py" >"$work/port" &
server_pid=$!
until [ -s "$work/port" ]; do sleep 0.1; done
url="http://127.0.0.1:$(cat "$work/port")"
row "corps de 3 Gio sans Content-Length" \
    "$vemo --telecharger --url-membres $url/flux --url-equipes $url/flux --delai-reseau 5" 200 \
    "curl -s $url/flux | head -c \$((1 << 30)) | wc -c"
row "corps de 3 Gio annoncé" \
    "$vemo --telecharger --url-membres $url/annonce --url-equipes $url/annonce" 200 \
    "curl -s -r 0-0 $url/annonce | wc -c"
