#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian package that scripts/package.sh built: lintian finds no
# error; unpacked, the door and the tools answer --version, every man page
# renders without a warning, the socket unit (on 127.0.0.1) and its service
# are there, and halvoric-scores lists, removes and resets a score file with
# the bulletins rewritten.
set -eu
cd "$(dirname "$0")/.."
deb=$(ls build-package/halvoric_*.deb)
fail() { echo "package: $*" >&2; exit 1; }

lintian --fail-on error "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
games=$root/usr/games
for program in halvoric halvoric-scores; do
    "$games/$program" --version | grep -q "^Orvane door kit " || fail "$program --version names no kit version"
done
"$games/halvoric-bbs-host" --help >/dev/null || fail "halvoric-bbs-host --help"

for page in halvoric halvoric-scores halvoric-bbs-host pcboard_files; do
    file=$root/usr/share/man/man6/$page.6.gz
    [ -f "$file" ] || fail "no man page $page(6)"
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page(6): $warnings"
done
# Every program in /usr/games has its page.
for program in "$games"/*; do
    [ -f "$root/usr/share/man/man6/$(basename "$program").6.gz" ] || fail "no man page for $(basename "$program")"
done

units=$root/usr/lib/systemd/system
grep -qx 'ListenStream=127.0.0.1:2323' "$units/halvoric.socket" || fail "halvoric.socket listens elsewhere"
grep -qx 'Accept=yes' "$units/halvoric.socket" || fail "halvoric.socket takes no calls one by one"
grep -qx 'ExecStart=/usr/games/halvoric -D guest.door32 -H 0 --telnet' "$units/halvoric@.service" ||
    fail "halvoric@.service starts no door"
[ -f "$root/usr/share/doc/halvoric/examples/inetd.conf.example" ] || fail "no inetd example"
[ -f "$root/usr/share/doc/halvoric/copyright" ] || fail "no copyright file"

# The top scores of a door directory made from the packaged sample.
door=$root/door
cp -r "$root/usr/share/halvoric/sample" "$door"
printf 'ANN SMITH                \r\n40\r\nBOB JONES                \r\n25\r\n' >"$door/HALVORIC.SCO"
scores="$games/halvoric-scores --dir $door"
$scores list | grep -q '^ 1\. ANN SMITH  *40$' || fail "halvoric-scores list"
$scores remove 'ANN SMITH' >/dev/null
[ "$(cat "$door/HALVORIC.SCO")" = "$(printf 'BOB JONES                \r\n25\r')" ] || fail "halvoric-scores remove"
grep -q 'BOB JONES' "$door/TOPSCORE.TXT" && ! grep -q 'ANN SMITH' "$door/TOPSCORE.TXT" ||
    fail "remove left the bulletin stale"
$scores reset >/dev/null
[ ! -s "$door/HALVORIC.SCO" ] && ! grep -q 'BOB JONES' "$door/TOPSCORE.PCB" || fail "halvoric-scores reset"
echo "package: $(basename "$deb") checked"
