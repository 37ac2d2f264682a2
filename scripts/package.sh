#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package of the door: build-package/halvoric_VERSION_ARCH.deb,
# CPack's DEB generator over the install rules' "door" component, with the
# programs in /usr/games, the sample board and the door's files in
# /usr/share/halvoric, the man pages, the systemd units and an inetd example.
#
#   scripts/package.sh            build the package
#   sudo apt install ./build-package/halvoric_*.deb
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
jobs=$(nproc 2>/dev/null || echo 2)
build=build-package/build
# A packager's build: no -Werror (a new compiler's new warning must not stop
# it), no tests or benchmarks, and ncurses and libtelnet as the system's
# shared libraries (Debian wants no copy of a library inside a program, so
# that a fix to it reaches the door too).
# Debian's hardening flags (stack protector, fortify, relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOOR_TESTS=OFF -DDOOR_BENCH=OFF \
    -DDOOR_WERROR=OFF -DDOOR_STATIC_LIBS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build "$build" -j "$jobs"
rm -f build-package/halvoric_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls build-package/halvoric_*.deb
