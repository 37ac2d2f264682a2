# SPDX-License-Identifier: MIT
"""The installed programs carry no symbol table."""
import os
import subprocess

from test_install import prefix  # noqa: F401  (the module's installed prefix)


def test_the_installed_door_and_tool_are_stripped(prefix):  # noqa: F811
    for name in ('halvoric', 'halvoric-scores', 'pcboard_files'):
        sections = subprocess.run(['readelf', '-S', os.path.join(prefix, 'bin', name)],
                                  capture_output=True, text=True, check=True).stdout
        assert '.symtab' not in sections, name
