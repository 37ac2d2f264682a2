#!/bin/sh
# SPDX-License-Identifier: MIT
# Maps every #include of the door's own sources to its level and lists each
# include that reaches a higher level than the file it stands in. The levels,
# lowest first: each may use only the levels below it (and its own).
#
#   0 platform      the seam to Linux
#   1 core          the DOS services: files, reader, memory, utilities, waits
#   2 comm, screen  the caller's line; video memory, the ANSI interpreter, the local keyboard
#   3 display       output, colours, macros, the More prompt, display files
#   4 input         keys, the line editor, command words, modem hang-up
#   5 bbs, sysop, fileareas, fatal
#                   PCBoard's files and time; the sysop's features; the fatal road
#   6 door, include/orvane
#                   the kit's public calls (<orvane/...>) and what carries them out
#   7 game          the game, written against <orvane/...> alone
#
# Usage: scripts/check_layers.sh [--strict] [BUILD_DIR]
# With --strict an upward include fails the run; without, it is reported.
# Given a build directory, the levels' libraries there are checked too: no
# library may need a symbol that only a higher level's library defines (a
# call upward that no include shows, through a declaration of its own).
set -eu
cd "$(dirname "$0")/.."
strict=0
[ "${1:-}" = "--strict" ] && { strict=1; shift; }
build=${1:-}

level_of() {
    case "$1" in
        platform/*) echo 0 ;;
        core/*) echo 1 ;;
        comm/* | screen/*) echo 2 ;;
        display/*) echo 3 ;;
        input/*) echo 4 ;;
        bbs/* | sysop/* | fileareas/* | fatal/*) echo 5 ;;
        door/* | orvane/* | include/orvane/*) echo 6 ;;
        game/*) echo 7 ;;
        *) echo "" ;;
    esac
}

upward=0
files=$(git ls-files 'platform/*' 'core/*' 'comm/*' 'screen/*' 'display/*' 'input/*' \
    'bbs/*' 'sysop/*' 'fileareas/*' 'fatal/*' 'door/*' 'include/orvane/*' 'game/*' | grep -E '\.(h|cpp)$' || true)
for file in $files; do
    own=$(level_of "$file")
    [ -n "$own" ] || continue
    includes=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$file")
    for included in $includes; do
        theirs=$(level_of "$included")
        case "$file" in
            include/orvane/*)
                # A door author's include brings nothing of the kit's insides.
                case "$included" in
                    orvane/* | */*) ;;
                    *) continue ;;
                esac
                if [ "$theirs" != 6 ] || [ "${included#orvane/}" = "$included" ]; then
                    echo "public header: $file includes $included"
                    upward=$((upward + 1))
                fi
                continue ;;
        esac
        [ -n "$theirs" ] || continue
        if [ "$theirs" -gt "$own" ]; then
            echo "upward include: $file (level $own) includes $included (level $theirs)"
            upward=$((upward + 1))
        elif [ "$own" -eq 7 ] && { [ "$theirs" -lt 6 ] || [ "${included#door/}" != "$included" ]; }; then
            # The game is written against the public calls alone.
            echo "past the public calls: $file includes $included (level $theirs)"
            upward=$((upward + 1))
        fi
    done
done

# The libraries, lowest level first.
if [ -n "$build" ]; then
    export LC_ALL=C
    libraries="kit_core kit_line kit_display kit_input kit_bbs door halvoric_game"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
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
echo "layers: $upward includes or calls out of place"
[ "$strict" -eq 1 ] && exit 1
exit 0
