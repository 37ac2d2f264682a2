#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in its first lines.
cd "$(dirname "$0")/.."
missing=$(git ls-files '*.cpp' '*.h' '*.py' '*.sh' '*.cmake' '*CMakeLists.txt' .ci/run |
  while read -r f; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier:' || echo "$f"
  done)
if [ -n "$missing" ]; then
  echo "No SPDX-License-Identifier line in:" >&2
  echo "$missing" >&2
  exit 1
fi
