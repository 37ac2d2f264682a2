#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the door, pcboard_files and everything README's other commands use
# (scripts/bbs_host.py runs right after it), then starts a LOCAL game at the
# console on the sample BBS. Installs only what building and playing need.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  # Tests and benchmarks stay out: their packages come with scripts/test.sh.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOOR_TESTS=OFF -DDOOR_BENCH=OFF
fi
cmake --build build --target halvoric pcboard_files
exec "$top/scripts/sample-run.sh" "$top/build/halvoric" LOCAL
