#!/bin/sh
# SPDX-License-Identifier: MIT
# One benchmark run's PCBoard files: prepare_run.sh PCBOARD_FILES DIR FILE
# PCBOARD.SYS and PCBOARD.DAT for node 1 with record 2 (an ANSI caller with
# an hour left) logged on now, and FILE as the door's help screen in both
# variants, so that answering Y at the instructions question shows it.
set -e
tool="$1"; dir="$2"; file="$3"
"$tool" node "$dir" 1 "$dir/USERS" 2 --graphics Y --minutes 60 >/dev/null
cp "$file" "$dir/HELP"
cp "$file" "$dir/HELPG"
