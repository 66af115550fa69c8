#!/usr/bin/env bash
# Builds the Debian package and checks what it installs as Debian does: the desktop entry
# (desktop-file-validate), the AppStream metadata (appstreamcli, without the network) and the
# whole package (lintian). Any error stops the run with a non-zero status; warnings are shown.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VEMO_BUILD_DIR:-$root/build}"

echo "== Paquet Debian : construction et vérifications"

# The checking tools, besides what the build needs: only those missing.
packages=(dpkg-dev file desktop-file-utils appstream lintian)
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

"$root/scripts/setup.sh"
cmake --build "$build_dir" --target package

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
deb="$build_dir/vemo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "Paquet introuvable : $deb" >&2; exit 1; }

# What is checked is what the package installs, not the sources it was made from.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"

echo "== Le programme installé"
# One program: usr/bin holds vemo and vemo_mkdb, and nothing is installed in usr/libexec.
executables="$(find "$work/usr/bin" -type f -printf '%f\n' | sort | tr '\n' ' ')"
[ "$executables" = "vemo vemo_mkdb " ] ||
    { echo "usr/bin contient « $executables » au lieu de « vemo vemo_mkdb »" >&2; exit 1; }
if [ -e "$work/usr/libexec" ]; then
    echo "Le paquet installe dans usr/libexec :" >&2
    find "$work/usr/libexec" >&2
    exit 1
fi
"$work/usr/bin/vemo" --help >/dev/null ||
    { echo "usr/bin/vemo --help échoue" >&2; exit 1; }
echo "usr/bin : $executables; rien dans usr/libexec"
echo "== Depends"
# Qt's dialogs, buttons and text menus are French only with Qt's translations: the package
# depends on them, and they are where the program looks for them.
depends="$(dpkg-deb -f "$deb" Depends)"
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx "qt6-translations-l10n" ||
    { echo "Le paquet ne dépend pas de qt6-translations-l10n : « $depends »" >&2; exit 1; }
if dpkg-query -W -f='${Status}' qt6-translations-l10n 2>/dev/null | grep -q "install ok installed"; then
    dpkg -L qt6-translations-l10n | grep -qx "/usr/share/qt6/translations/qtbase_fr.qm" ||
        { echo "qt6-translations-l10n n'installe pas qtbase_fr.qm" >&2; exit 1; }
    # The buttons of a dialog, the file dialog and a text box's menu, read as a window draws
    # them (tests/main_window), when the tests are built.
    french="$build_dir/tests/main_window/test_french_windows"
    if [ -x "$french" ]; then
        QT_QPA_PLATFORM=offscreen "$french" qtDialogsSpeakFrench >/dev/null ||
            { echo "Les fenêtres de Qt ne sont pas en français" >&2; exit 1; }
    fi
    echo "qt6-translations-l10n : qtbase_fr.qm installé, boutons et menus de Qt en français"
fi
echo "== Recommends"
recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -qw "fonts-noto-color-emoji" <<<"$recommends" ||
    { echo "Le paquet ne recommande pas fonts-noto-color-emoji : « $recommends »" >&2; exit 1; }
echo "$recommends"
echo "== desktop-file-validate"
for entry in "$work"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry"
done
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$work"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
status=0
findings="$(lintian --fail-on error --display-level ">=warning" "$deb" 2>&1)" || status=$?
# lintian warns root against running it, which says nothing of the package.
grep -v "running with root privileges" <<<"$findings" || true
[ "$status" -eq 0 ] || { echo "lintian trouve des erreurs dans $deb" >&2; exit 1; }
echo "Paquet vérifié : $deb"
