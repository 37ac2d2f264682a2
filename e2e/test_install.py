# SPDX-License-Identifier: MIT
"""cmake --install from the build the tests run: what lands in the prefix,
and that the installed door and host run from there alone."""
import fcntl
import os
import shutil
import struct
import subprocess
import termios
import time

import pytest

from doorlib import BIN, SOURCE, Caller, faketime_env, read_file, telnet_caller


@pytest.fixture(scope='module')
def prefix(tmp_path_factory):
    build = os.path.dirname(BIN)
    cmake = shutil.which('cmake')
    if not cmake or not os.path.exists(os.path.join(build, 'CMakeCache.txt')):
        pytest.skip('needs cmake and the build tree of %s' % BIN)
    where = str(tmp_path_factory.mktemp('prefix'))
    out = subprocess.run([cmake, '--install', build, '--prefix', where], capture_output=True, text=True)
    assert out.returncode == 0, out.stdout + out.stderr
    return where


def test_the_door_the_tool_the_host_and_the_sample_land_in_the_prefix(prefix):
    for name in ('halvoric', 'halvoric-scores', 'pcboard_files', 'halvoric-bbs-host'):
        assert os.access(os.path.join(prefix, 'bin', name), os.X_OK), name
        # Each program has its man page, compressed as Debian keeps them.
        assert os.path.exists(os.path.join(prefix, 'share', 'man', 'man6', name + '.6.gz')), name
    assert read_file(os.path.join(prefix, 'bin', 'halvoric-bbs-host')) == \
        read_file(os.path.join(SOURCE, 'scripts', 'bbs_host.py'))
    sample = os.path.join(SOURCE, 'sample')
    installed = os.path.join(prefix, 'share', 'halvoric', 'sample')
    assert sorted(os.listdir(installed)) == sorted(os.listdir(sample))
    for name in os.listdir(sample):
        assert read_file(os.path.join(installed, name)) == read_file(os.path.join(sample, name)), name
    assert os.path.exists(os.path.join(prefix, 'share', 'doc', 'halvoric', 'sysop.md'))
    # The service units and the inetd line name the door where it was installed.
    service = read_file(os.path.join(prefix, 'lib', 'systemd', 'system', 'halvoric@.service')).decode()
    assert 'ExecStart=%s/bin/halvoric -D guest.door32 -H 0 --telnet\n' % prefix in service
    inetd = read_file(os.path.join(prefix, 'share', 'doc', 'halvoric', 'examples', 'inetd.conf.example')).decode()
    assert '%s/bin/halvoric -D guest.door32 -H 0 --telnet' % prefix in inetd


def test_the_installed_door_plays_locally_on_the_installed_sample(prefix, tmp_path):
    board = str(tmp_path / 'board')
    shutil.copytree(os.path.join(prefix, 'share', 'halvoric', 'sample'), board)
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))

    def session():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    env = dict(os.environ, TERM='xterm', LANG='C.UTF-8', **faketime_env(rate=10))
    env.pop('COMDEV', None)
    door = subprocess.Popen([os.path.join(prefix, 'bin', 'halvoric'), 'HALVORIC.CNF', '.', 'LOCAL'],
                            cwd=board, env=env, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            preexec_fn=session)
    os.close(slave)
    console = Caller(master)
    try:
        shown = lambda text: any(text in line for line in console.screen_lines())   # noqa: E731
        wait_until(console, lambda: shown('Do You Need Instructions?'))
        console.send('N\r')
        wait_until(console, lambda: shown('Continue? <Y/n/r>'))
        console.close()                      # the sysop's terminal goes away
        assert door.wait(timeout=20) == 0
    finally:
        if door.poll() is None:
            door.kill()
            door.wait()


def test_the_installed_host_finds_its_door_and_sample(prefix, tmp_path):
    ready = str(tmp_path / 'port')
    host = subprocess.Popen([os.path.join(prefix, 'bin', 'halvoric-bbs-host'), '--port', '0',
                             '--ready-file', ready], cwd=str(tmp_path),
                            env=dict(os.environ, **faketime_env(rate=10)),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(ready) and host.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        assert os.path.exists(ready), host.stderr.read().decode() if host.poll() is not None else 'no port'
        caller = telnet_caller(int(read_file(ready)))
        caller.expect(r'What is your name \(Enter for a guest\)\? ')
        caller.send('\r')
        caller.expect(r'Do You Need Instructions\? ')
        caller.close()
        # The board was made from the installed sample in the current directory.
        assert os.path.exists(str(tmp_path / 'bbs-host' / 'HALVORIC.CNF'))
    finally:
        host.terminate()
        host.wait(timeout=20)


def wait_until(console, done, timeout=30):
    end = time.monotonic() + timeout
    while not done():
        assert not console.eof and time.monotonic() < end, '\n'.join(console.screen_lines())
        console.pump(0.1)
