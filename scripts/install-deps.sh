#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and playing need, when missing;
# with --package also what building the Debian package needs (dpkg-dev for
# dpkg-shlibdeps and dpkg-buildflags); with --test also what the tests,
# benchmarks and fuzzing need, the package's checks (lintian, man-db), and the
# format and static-analysis checks (clang-format, clang-tidy).
set -e
pkgs="cmake ninja-build g++ pkg-config libncurses-dev libtelnet-dev python3 telnet"
if [ "$1" = "--package" ] || [ "$1" = "--test" ]; then
  pkgs="$pkgs dpkg-dev"
fi
if [ "$1" = "--test" ]; then
  pkgs="$pkgs clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev python3-pytest
        python3-pexpect python3-pyte faketime tmux procps binutils lintian man-db"
fi
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
