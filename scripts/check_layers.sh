#!/usr/bin/env bash
# Keeps the layers of src/ as src/README.md describes them. Fails, naming each file and line:
#  - when a core file includes a widget, GUI or chart header (any Qt header that is not
#    QtCore's or QtNetwork's), a generated ui_*.h, or a header of grid/, widgets/, main_window/ or a gui/ directory;
#  - when a core directory's sources.cmake feeds the GUI library, or a GUI directory's the core;
#  - when widgets/ includes a header of a window directory (main_window/ or a gui/ directory);
#  - when a file outside main_window/ and app/ includes a header of main_window/;
#  - when a file includes a header of another directory that the arrows table of src/README.md
#    does not let its directory reach, when a directory is missing from the table, or when the
#    table's arrows make a loop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The directories of each library, as the top-level CMakeLists.txt lists them.
dirs_of() {
    sed -n "s/^set($1 \(.*\))$/\1/p" CMakeLists.txt
}
read -r -a core_dirs <<<"$(dirs_of VEMO_CORE_DIRS)"
read -r -a gui_dirs <<<"$(dirs_of VEMO_GUI_DIRS)"
if [ "${#core_dirs[@]}" -eq 0 ] || [ "${#gui_dirs[@]}" -eq 0 ]; then
    echo "check_layers: VEMO_CORE_DIRS or VEMO_GUI_DIRS not found in CMakeLists.txt" >&2
    exit 2
fi

qt_headers="$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS)"
if [ ! -d "$qt_headers/QtCore" ]; then
    echo "check_layers: QtCore headers not found (looked in $qt_headers)" >&2
    exit 2
fi

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

# The C++ files directly in a directory (its gui/ subdirectory is another directory).
files_of() {
    find "src/$1" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort
}

# file:line:header for every #include of the given files.
includes_of() {
    [ "$#" -gt 0 ] || return 0
    grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" |
        sed -E 's/^([^:]*):([0-9]*):[^<"]*[<"]([^>"]*)[>"].*$/\1:\2:\3/'
}

window_header='^(main_window/|[a-z_]+/gui/)'

for dir in "${core_dirs[@]}"; do
    mapfile -t files < <(files_of "$dir")
    while IFS=: read -r file line header; do
        [ -n "$file" ] || continue
        case "$header" in
        ui_*.h) fail "$file:$line: un fichier du cœur inclut $header (formulaire)" ;;
        grid/* | widgets/* | main_window/* | */gui/*)
            fail "$file:$line: un fichier du cœur inclut $header (bibliothèque graphique)" ;;
        Qt*/*)
            [ "${header%%/*}" = QtCore ] || [ "${header%%/*}" = QtNetwork ] ||
                fail "$file:$line: un fichier du cœur inclut $header (hors QtCore et QtNetwork)" ;;
        Q*)
            [ -e "$qt_headers/QtCore/$header" ] || [ -e "$qt_headers/QtNetwork/$header" ] ||
                fail "$file:$line: un fichier du cœur inclut $header (hors QtCore et QtNetwork)" ;;
        esac
    done < <(includes_of "${files[@]}")
    if grep -n 'vemo_gui' "src/$dir/sources.cmake" >/dev/null; then
        fail "src/$dir/sources.cmake: un dossier du cœur alimente vemo_gui"
    fi
done

for dir in "${gui_dirs[@]}"; do
    if grep -n 'vemo_core' "src/$dir/sources.cmake" >/dev/null; then
        fail "src/$dir/sources.cmake: un dossier graphique alimente vemo_core"
    fi
done

mapfile -t files < <(files_of widgets)
while IFS=: read -r file line header; do
    [ -n "$file" ] || continue
    if [[ "$header" =~ $window_header ]]; then
        fail "$file:$line: widgets/ inclut $header (une fenêtre)"
    fi
done < <(includes_of "${files[@]}")

mapfile -t files < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) \
    -not -path 'src/main_window/*' -not -path 'src/app/*' | sort)
while IFS=: read -r file line header; do
    [ -n "$file" ] || continue
    case "$header" in
    main_window/*) fail "$file:$line: seuls main_window/ et app/ incluent $header" ;;
    esac
done < <(includes_of "${files[@]}")

# The arrows: "| `directory` | `to` `to` |" rows between the two markers of src/README.md.
declare -A allowed=()
while IFS= read -r row; do
    from="$(sed -E 's/^\| `([^`]*)` \|.*$/\1/' <<<"$row")"
    to="$(sed -E 's/^\| `[^`]*` \|(.*)\|[[:space:]]*$/\1/; s/`//g' <<<"$row")"
    allowed["$from"]=" $(echo $to) "
done < <(sed -n '/<!-- arrows: begin -->/,/<!-- arrows: end -->/p' src/README.md | grep -E '^\| `')
if [ "${#allowed[@]}" -eq 0 ]; then
    echo "check_layers: the arrows table of src/README.md was not found" >&2
    exit 2
fi

# A loop among the arrows: tsort says so.
pairs=""
for from in "${!allowed[@]}"; do
    pairs+="$from $from"$'\n'
    for to in ${allowed[$from]}; do
        pairs+="$to $from"$'\n'
    done
done
if ! tsort <<<"$pairs" >/dev/null 2>&1; then
    fail "src/README.md: les flèches du tableau forment une boucle ($(tsort <<<"$pairs" 2>&1 >/dev/null | tr '\n' ' '))"
fi

mapfile -t files < <(find src -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
while IFS=: read -r file line header; do
    [ -n "$file" ] || continue
    directory="$(dirname "${file#src/}")"
    case "$header" in
    */*) ;;
    *) continue ;; # a system or Qt header, or a generated one (ui_*.h, app_version.h)
    esac
    target="$(dirname "$header")"
    [ -d "src/$target" ] || continue
    [ "$target" = "$directory" ] && continue
    if [ -z "${allowed[$directory]+set}" ]; then
        fail "$file:$line: le dossier $directory/ manque au tableau des flèches de src/README.md"
    elif [[ "${allowed[$directory]}" != *" $target "* ]]; then
        fail "$file:$line: $directory/ inclut $header, flèche absente du tableau de src/README.md"
    fi
done < <(includes_of "${files[@]}")

if [ "$failures" -gt 0 ]; then
    echo "check_layers: $failures inclusion(s) hors des couches" >&2
    exit 1
fi
echo "check_layers: couches respectées"
