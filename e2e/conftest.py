# SPDX-License-Identifier: MIT
import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402


def pytest_configure(config):
    missing = [what for what, ok in (('the door (HALVORIC_BIN)', os.access(doorlib.BIN, os.X_OK)),
                                     ('pcboard_files (HALVORIC_TOOL)', doorlib.TOOL),
                                     ('libfaketime', doorlib.FAKETIME_LIB)) if not ok]
    if missing:
        raise pytest.UsageError('end-to-end tests need ' + ', '.join(missing))


@pytest.fixture
def board(tmp_path):
    """A fresh copy of the sample BBS."""
    return doorlib.make_board(str(tmp_path / 'board'))


@pytest.fixture
def procs():
    """Door processes a test started; any still running at its end are killed."""
    started = []
    yield started
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
