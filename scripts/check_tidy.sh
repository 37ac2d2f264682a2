#!/bin/sh
# SPDX-License-Identifier: MIT
# clang-tidy's checks (.clang-tidy) over the door's sources, compiled as in
# BUILD_DIR (its compile_commands.json); a finding fails the run.
# Usage: scripts/check_tidy.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)
files=$(git ls-files 'platform/*.cpp' 'core/*.cpp' 'comm/*.cpp' 'screen/*.cpp' 'display/*.cpp' 'input/*.cpp' \
    'fatal/*.cpp' 'bbs/*.cpp' 'sysop/*.cpp' 'fileareas/*.cpp' 'program/*.cpp' 'door/*.cpp' 'game/*.cpp' 'tools/*.cpp')
if ! run-clang-tidy -p "$build" -quiet -j "$jobs" $files >"$build/tidy.log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E 'warning:|error:' | sort -u
    echo "tidy: findings above (all of clang-tidy's output in $build/tidy.log)"
    exit 1
fi
echo "tidy: nothing found"
