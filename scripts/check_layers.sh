#!/bin/sh
# SPDX-License-Identifier: MIT
# Maps every #include of the door's own sources to its level and lists each
# include that reaches a higher level than the file it stands in, and every
# ring of folders: a folder that includes another which includes it back,
# directly or round other folders (a subfolder counts as a folder of its own).
# The levels, lowest first: each may use only the levels below it (and its own).
#
#   0 platform      the seam to Linux
#   1 core          the DOS services: files, reader, memory, utilities, waits
#   2 comm, screen  the caller's line; video memory, the ANSI interpreter, the local keyboard
#   3 display       output, colours, macros, the More prompt, display files
#   4 input         keys, the line editor, command words, modem hang-up
#   5 in sub-levels of its own, each using only those under it:
#     5a bbs/state     the door's names and settings, its command line
#     5b fatal         the fatal road, which the rest of level 5 may take
#     5c bbs/records   PCBoard's records and files, the settings lines
#     5d bbs/services  the call's services: time, the caller log, log-off, events, xlat, macro values
#     5e bbs/dropfiles the drop files of other hosts
#     5f sysop, fileareas
#                      the sysop's features; the download checks
#     5g program       the assembly: start-up order, reactions, settings handed down,
#                      the start and the end of a call
#   6 door, include/orvane
#                   the kit's public calls (<orvane/...>) and what carries them out
#   7 game          the game, written against <orvane/...> alone
#
# Usage: scripts/check_layers.sh [--strict] [BUILD_DIR]
# With --strict an upward include or a ring fails the run; without, it is
# reported. Given a build directory, the levels' libraries there are checked
# too: no library may need a symbol that only a higher level's library
# defines (a call upward that no include shows, through a declaration of its
# own).
set -eu
cd "$(dirname "$0")/.."
strict=0
[ "${1:-}" = "--strict" ] && { strict=1; shift; }
build=${1:-}

# The level of a file as a number that orders the sub-levels (level times
# ten, plus the sub-level), then the level's name.
level_of() {
    case "$1" in
        platform/*) echo "0 0" ;;
        core/*) echo "10 1" ;;
        comm/* | screen/*) echo "20 2" ;;
        display/*) echo "30 3" ;;
        input/*) echo "40 4" ;;
        bbs/state/*) echo "50 5a" ;;
        fatal/*) echo "51 5b" ;;
        bbs/records/*) echo "52 5c" ;;
        bbs/services/*) echo "53 5d" ;;
        bbs/dropfiles/*) echo "54 5e" ;;
        bbs/*) echo "52 5c" ;;
        sysop/* | fileareas/*) echo "55 5f" ;;
        program/*) echo "56 5g" ;;
        door/* | orvane/* | include/orvane/*) echo "60 6" ;;
        game/*) echo "70 7" ;;
        *) echo "" ;;
    esac
}

# The folder a file stands in; <orvane/...> is include/orvane/.
folder_of() {
    case "$1" in
        orvane/*) dirname "include/$1" ;;
        *) dirname "$1" ;;
    esac
}

upward=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/edges"
files=$(git ls-files 'platform/*' 'core/*' 'comm/*' 'screen/*' 'display/*' 'input/*' 'bbs/*' 'sysop/*' \
    'fileareas/*' 'fatal/*' 'program/*' 'door/*' 'include/orvane/*' 'game/*' | grep -E '\.(h|cpp)$' || true)
for file in $files; do
    set -- $(level_of "$file")
    [ $# -eq 2 ] || continue
    own=$1 own_name=$2
    includes=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$file")
    for included in $includes; do
        set -- $(level_of "$included")
        theirs=${1:-} their_name=${2:-}
        case "$file" in
            include/orvane/*)
                # A door author's include brings nothing of the kit's insides.
                case "$included" in
                    orvane/* | */*) ;;
                    *) continue ;;
                esac
                if [ "$theirs" != 60 ] || [ "${included#orvane/}" = "$included" ]; then
                    echo "public header: $file includes $included"
                    upward=$((upward + 1))
                fi
                echo "$(folder_of "$file") $(folder_of "$included")" >>"$work/edges"
                continue ;;
        esac
        [ -n "$theirs" ] || continue
        echo "$(folder_of "$file") $(folder_of "$included")" >>"$work/edges"
        if [ "$theirs" -gt "$own" ]; then
            echo "upward include: $file (level $own_name) includes $included (level $their_name)"
            upward=$((upward + 1))
        elif [ "$own" -ge 70 ] && { [ "$theirs" -lt 60 ] || [ "${included#door/}" != "$included" ]; }; then
            # The game is written against the public calls alone.
            echo "past the public calls: $file includes $included (level $their_name)"
            upward=$((upward + 1))
        fi
    done
done

# The rings: folders that reach each other through their includes. Each is
# shown with its folders and, for every include between two of them, how
# many there are ("bbs -> fatal (9)").
rings=$(awk '
    $1 != $2 { count[$1 " " $2]++; node[$1]; node[$2] }
    END {
        n = 0
        for (f in node) name[n++] = f
        for (i = 0; i < n; i++) for (j = 0; j < n; j++)
            reach[i, j] = ((name[i] " " name[j]) in count)
        for (k = 0; k < n; k++) for (i = 0; i < n; i++) if (reach[i, k])
            for (j = 0; j < n; j++) if (reach[k, j]) reach[i, j] = 1
        for (i = 0; i < n; i++) {
            if (done[i]) continue
            members = name[i]; size = 1
            for (j = 0; j < n; j++) if (j != i && reach[i, j] && reach[j, i]) {
                members = members " " name[j]; size++; done[j] = 1
            }
            if (size < 2) continue
            m = split(members, folder, " ")
            links = ""
            for (a = 1; a <= m; a++) for (b = 1; b <= m; b++)
                if ((folder[a] " " folder[b]) in count)
                    links = links " " folder[a] "->" folder[b] "(" count[folder[a] " " folder[b]] ")"
            print members "|" links
        }
    }' "$work/edges" | sort)
for ring in $(printf '%s\n' "$rings" | sed '/^$/d' | tr ' ' '+'); do
    members=$(echo "${ring%%|*}" | tr '+' '\n' | sort | tr '\n' ' ')
    links=$(echo "${ring#*|}" | tr '+' ' ' | sed 's/->/ -> /g; s/(/ (/g')
    echo "ring of ${members% }:$links"
    upward=$((upward + 1))
done

# The libraries, lowest level first.
if [ -n "$build" ]; then
    export LC_ALL=C
    libraries="kit_core kit_line kit_display kit_input kit_bbs kit_program door halvoric_game"
    for library in $libraries; do
        archive="$build/lib$library.a"
        [ -f "$archive" ] || { echo "layers: $archive is missing"; exit 1; }
        nm -g --defined-only "$archive" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u >"$work/$library.defined"
        nm -u "$archive" 2>/dev/null | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u >"$work/$library.needed"
    done
    : >"$work/below"
    for library in $libraries; do
        # What this library needs that neither it nor a level below defines...
        sort -u "$work/below" "$work/$library.defined" -o "$work/below"
        comm -23 "$work/$library.needed" "$work/below" >"$work/missing"
        # ...and a level above does.
        above=0
        for other in $libraries; do
            [ "$other" = "$library" ] && { above=1; continue; }
            [ "$above" -eq 1 ] || continue
            for symbol in $(comm -12 "$work/missing" "$work/$other.defined"); do
                echo "upward call: lib$library.a needs $(echo "$symbol" | c++filt) from lib$other.a"
                upward=$((upward + 1))
            done
        done
    done
fi

if [ "$upward" -eq 0 ]; then
    echo "layers: nothing out of place"
    exit 0
fi
echo "layers: $upward includes, rings or calls out of place"
[ "$strict" -eq 1 ] && exit 1
exit 0
