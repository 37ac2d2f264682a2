#!/bin/sh
# Builds the door and starts a LOCAL game at the console on the sample BBS.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
if [ ! -x build/halvoric ]; then
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --target halvoric
exec "$top/scripts/sample-run.sh" "$top/build/halvoric" LOCAL
