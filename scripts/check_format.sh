#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails on a source file that is not as .clang-format writes it; the files
# it names are mended with: clang-format -i FILE...
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "format: every source as .clang-format writes it"
