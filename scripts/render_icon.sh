#!/usr/bin/env bash
# Renders the program's icon from its drawing, packaging/icons/vemo.svg: the 48 px PNG the
# package installs beside the SVG, and the 64 px one built into the windows. Run it after
# changing the drawing and commit the PNGs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if ! command -v rsvg-convert >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq librsvg2-bin
fi
svg="$root/packaging/icons/vemo.svg"
rsvg-convert -w 48 -h 48 "$svg" -o "$root/packaging/icons/vemo-48.png"
rsvg-convert -w 64 -h 64 "$svg" -o "$root/src/main_window/icons/vemo.png"
echo "Icônes : packaging/icons/vemo-48.png, src/main_window/icons/vemo.png"
