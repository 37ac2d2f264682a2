# SPDX-License-Identifier: MIT
"""The sample BBS in sample/ is what pcboard_files writes, and it starts."""
import os

from doorlib import SOURCE, read_file, tool


def test_the_sample_is_what_the_tool_writes(tmp_path):
    tool('sample', str(tmp_path))
    for name in sorted(os.listdir(str(tmp_path))):
        assert read_file(str(tmp_path / name)) == read_file(os.path.join(SOURCE, 'sample', name)), name
    for name in ('HELP', 'HELPG', 'ORVMORE', 'ORVXMORE', 'ORVCHAT', 'ORVREQ', 'ORVDUMP', 'LOGOFF'):
        text = read_file(os.path.join(SOURCE, 'sample', name))
        assert text.endswith(b'\r\n') and b'\n' not in text.replace(b'\r\n', b''), name


def test_bad_tool_input_is_refused(tmp_path):
    import subprocess
    from doorlib import TOOL
    out = subprocess.run([TOOL, 'node', str(tmp_path / 'n'), '1', str(tmp_path / 'USERS'), '3'],
                         capture_output=True, text=True)
    assert out.returncode == 1 and 'no record 3' in out.stderr
    assert not os.path.exists(str(tmp_path / 'n'))
