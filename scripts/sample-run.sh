#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the door on the sample BBS: sample-run.sh DOOR_BINARY [LOCAL]
# The board runs in a copy of sample/ beside the binary (build/sample-run/).
# Files missing there are copied from sample/; the rest (the top scores, the
# caller log, USERS) is kept from one run to the next, as on a real board.
# Delete the directory to start the board afresh.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
door="${1:?usage: sample-run.sh DOOR_BINARY [LOCAL]}"
shift
case "$door" in /*) ;; *) door="$(pwd)/$door" ;; esac
run="${HALVORIC_RUN_DIR:-$(dirname "$door")/sample-run}"
mkdir -p "$run"
for f in "$top"/sample/*; do
  name="$(basename "$f")"
  [ -e "$run/$name" ] || cp "$f" "$run/$name"
done
cd "$run"
# PCBoard's directory is the run directory itself; the paths in its
# PCBOARD.DAT are relative to it.
exec "$door" HALVORIC.CNF . "$@"
