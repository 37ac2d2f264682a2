#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what the tests need, builds, and runs every test: the unit tests,
# the platform tests and the end-to-end tests; then a Release build and a
# Clang build with the unit tests; the unit and platform tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer; a short fuzz run of every
# reader of outside input; and the Debian package, built and checked.
#
# Every build turns warnings into errors (DOOR_WERROR): CI stops on a new
# warning, while a user's or a packager's build does not. The extra builds
# run the unit tests only, which keeps the whole run within a 2-core
# machine's hour.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)

# Tests and benchmarks on, even where scripts/play.sh configured build/ without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOOR_TESTS=ON -DDOOR_BENCH=ON -DDOOR_WERROR=ON
cmake --build build -j "$jobs"
# The levels' libraries as built: no call reaches a higher level.
scripts/check_layers.sh --strict build
# The door kit installed into a scratch prefix, and every example built out
# of the tree against that install alone (CMake and pkg-config); the
# end-to-end tests run those builds.
scripts/build_examples.sh build build/examples
ORVANE_EXAMPLES="$(pwd)/build/examples" ctest --test-dir build --output-on-failure -j "$jobs"

# A release build with its tests: the optimiser finds warnings the others do not.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOOR_TESTS=ON -DDOOR_BENCH=OFF -DDOOR_WERROR=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs" -L unit

# Clang's warnings are not GCC's.
cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DDOOR_TESTS=ON -DDOOR_BENCH=OFF -DDOOR_WERROR=ON
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs" -L unit

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOOR_SANITIZE=ON -DDOOR_BENCH=OFF -DDOOR_WERROR=ON
cmake --build build-asan -j "$jobs" --target unit_tests linux_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|linux'

# A short fuzz run of every reader of outside input (libFuzzer, clang).
fuzz/run.sh 20

# The Debian package: built, passed by lintian, unpacked and tried.
scripts/package.sh
scripts/check_package.sh
