#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the door kit from a build directory into a scratch prefix and
# builds every example under examples/ out of the tree against that install
# alone: once with its own CMakeLists.txt (find_package(Orvane)), once with
# the one-line pkg-config command a door author types.
#
# Usage: scripts/build_examples.sh BUILD_DIR OUT_DIR
# Leaves OUT_DIR/prefix (the install), OUT_DIR/cmake/NAME/NAME and
# OUT_DIR/pkg-config/NAME for each example NAME.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out/pkg-config"
out=$(cd "$out" && pwd)

cmake --build "$build" --target orvane >/dev/null
cmake --install "$build" --prefix "$out/prefix" --component dev >/dev/null
pc_dir=$(dirname "$(find "$out/prefix" -name orvane.pc)")

for dir in "$top"/examples/*/; do
    name=$(basename "$dir")
    # A copy away from the tree: nothing of it lies beside the example.
    cp -R "$dir" "$out/source-$name"
    cmake -S "$out/source-$name" -B "$out/cmake/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
    cmake --build "$out/cmake/$name" >/dev/null
    (cd "$out/source-$name" &&
        PKG_CONFIG_PATH="$pc_dir" c++ -O2 "$name.cpp" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs orvane) \
            -o "$out/pkg-config/$name")
    echo "examples: $name built with CMake and with pkg-config"
done
