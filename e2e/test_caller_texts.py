# SPDX-License-Identifier: MIT
"""A caller's text is only text: names a stranger typed at a host's prompt,
handed over in a DOOR32.SYS or a DOOR.SYS, never act as macros, colour codes
or terminal commands, in any file the door writes, in its reports, or on a
later caller's screen. The sysop's own macros around them still act."""
import os

import pytest

from doorlib import PRESS, ROLL, play, read_file
from test_bbs_hosts import door32, door_dir, door_sys, run_door, start  # noqa: F401 (door_dir: a fixture)

# The names as typed, and as the door must show and keep them: each control
# code (0-31, 127) made '?', every '@' and '$' left as it is.
HOSTILE = [
    ('@X1F@USER@@BEEP@', '@X1F@USER@@BEEP@'),
    ('@CLS@ MALLORY', '@CLS@ MALLORY'),
    ('ANN @WAIT@ SMITH', 'ANN @WAIT@ SMITH'),
    ('@CLS@@BEEP@@WAIT@X', '@CLS@@BEEP@@WAIT@X'),
    ('X\x1b]0;OWNED\x07\x1b[2J', 'X?]0;OWNED??[2J'),
    ('ANN\0\0SMITH', 'ANN??SMITH'),
]
NAMES = [typed for typed, _ in HOSTILE]
SHOWN = dict(HOSTILE)

# A display file of the sysop's: its macros act, the values they bring stay text.
WELCOME = b'@X0EWelcome, @USER@ of @CITY@!@X07\r\n'


def drop_file(kind, node, name):
    if kind == 'door32':
        path = node / 'door32.sys'
        path.write_bytes(door32(2, 9, name))
    else:
        path = node / 'DOOR.SYS'
        fields = {1: 'COM1:', 2: 38400, 4: 1, 10: name, 11: 'LEEDS', 15: 40, 18: 2700, 19: 45, 20: 'GR', 21: 24,
                  22: 'N', 26: 3}
        path.write_bytes(door_sys(31, fields))
    return str(path)


def every_file(top):
    """What the door may have written: every file but the host's drop file."""
    found = {}
    for root, _, names in os.walk(top):
        for name in names:
            path = os.path.join(root, name)
            if name not in ('door32.sys', 'DOOR.SYS'):
                found[os.path.relpath(path, top)] = read_file(path)
    return found


def controls_in(data):
    """The control codes in a text file, line ends aside."""
    return sorted(set(b for b in data.replace(b'\r\n', b'') if b < 32 or b == 127))


def assert_no_name_controls(files, typed):
    """No file holds a control code that came from the name."""
    marks = [part.encode('cp437') for part in ('\x1b]0;', '\x07\x1b[2J', '\0\0')]
    for path, data in files.items():
        for mark in marks:
            if mark in typed.encode('cp437'):
                assert mark not in data, (path, mark)


@pytest.mark.parametrize('kind', ['door32', 'doorsys'])
@pytest.mark.parametrize('name', NAMES, ids=range(len(NAMES)))
def test_a_hostile_name_stays_text_through_a_call(door_dir, tmp_path, procs, kind, name):  # noqa: F811
    for help_file in ('HELP', 'HELPG'):
        with open(os.path.join(door_dir, help_file), 'wb') as f:
            f.write(WELCOME)
    node = tmp_path / 'node'
    node.mkdir()
    drop = drop_file(kind, node, name)
    proc, caller = start(door_dir, ['-D', drop, '-H', '{fd}', '-N', '1'], 'socket', procs)
    caller.expect(r'Do You Need Instructions\? ', 60)
    before_title = caller.text[:caller.text.index('Proudly Presents')]
    assert 'Press (Enter)' not in before_title
    caller.send('Y\r')
    city = 'LEEDS' if kind == 'doorsys' else ''
    caller.expect(r'Welcome, (.*?) of (.*?)!', 60)
    caller.expect(PRESS, 60)
    welcome = next(line for line in caller.screen_lines() if 'Welcome, ' in line)
    assert welcome.rstrip() == 'Welcome, %s of %s!' % (SHOWN[name], city)
    caller.send('\r')
    caller.expect(ROLL, 60)
    caller.close()
    assert proc.wait(timeout=60) == 0
    # The caller's line carried the sysop's colours and nothing the name made.
    assert b'\x1b[0;1;33m' in caller.raw and b'\x1b]' not in caller.raw and b'\x07' not in caller.raw
    assert caller.raw.count(b'\x1b[2J') == 3      # the title, the instructions, the game: the door's own
    log = read_file(os.path.join(door_dir, 'CALLER'))
    assert controls_in(log) == []
    lines = log.decode('cp437').split('\r\n')
    assert lines[2].rstrip().endswith(' %s Off Abnormally' % SHOWN[name]), lines
    files = every_file(str(tmp_path))
    assert_no_name_controls(files, name)
    assert controls_in(files['door.err.log']) == []


@pytest.mark.parametrize('name', NAMES, ids=range(len(NAMES)))
def test_a_failed_start_reports_a_hostile_name_as_text_and_ends(door_dir, tmp_path, name):  # noqa: F811
    """The line in the drop file is not open: the fatal road, whose head
    names the caller through @USER@. It ends (never waits on a name's
    @WAIT@), and the name stands as text in "$door.err" and on standard error."""
    node = tmp_path / 'node'
    node.mkdir()
    (node / 'door32.sys').write_bytes(door32(2, 99, name))
    out = run_door(door_dir, ['-D', str(node / 'door32.sys')])
    assert out.returncode == 99
    assert "Can't open the caller's line DOOR32.SYS handle 99" in out.stderr.decode('cp437')
    error_file = read_file(os.path.join(door_dir, '$door.err'))
    assert (' %s in ' % SHOWN[name]).encode('cp437') in error_file
    assert (' %s in ' % SHOWN[name]).encode('cp437') in out.stderr
    assert controls_in(error_file) == []
    assert set(controls_in(out.stderr)) <= {7, 10, 13}     # the report's beeps and line ends only
    assert_no_name_controls(every_file(str(tmp_path)), name)


@pytest.mark.parametrize('file,content,want', [
    ('door32.sys', door32(2, 0, 'Ann Smith', minutes='@CLS@@BEEP@'),
     'DOOR32.SYS line 9 (minutes left) is not a number: @CLS@@BEEP@'),
    ('door32.sys', door32(2, 0, 'Ann Smith', minutes='@X1F$NAME$\x1b[2J'),
     'DOOR32.SYS line 9 (minutes left) is not a number: @X1F$NAME$?[2J'),
    ('DOOR.SYS', door_sys(31, {1: 'COM1:', 4: 1, 15: 40, 18: 2700, 19: '@WAIT@', 21: 24}),
     'DOOR.SYS line 19 (minutes left) is not a number: @WAIT@'),
])
def test_a_drop_files_text_quoted_in_a_report_stays_text(door_dir, file, content, want):  # noqa: F811
    with open(os.path.join(door_dir, file), 'wb') as f:
        f.write(content)
    out = run_door(door_dir, ['-D', file, '--stdio'])
    assert out.returncode == 99
    assert want in out.stderr.decode('cp437'), out.stderr
    assert want.encode('cp437') in read_file(os.path.join(door_dir, '$door.err'))
    assert b'\x1b' not in out.stderr and b'\f' not in out.stderr


def score_lines(entries):
    return b''.join(name.encode('cp437').ljust(25) + b'\r\n' + str(score).encode() + b'\r\n'
                    for name, score in entries)


def test_a_hostile_winner_after_hostile_winners(door_dir, tmp_path, procs):  # noqa: F811
    """Earlier winners' names as an older door kept them, control codes and
    all, and a winner whose name is macros: the top scores and the three
    bulletins keep every name as text, and the winner's bulletin screen
    shows them as text."""
    earlier = [('X\x1b]0;OWNED\x07\x1b[2J', 3), ('@X1F@USER@@BEEP@', 2), ('ANN\0\0SMITH', 1)]
    (tmp_path / 'halvoric' / 'HALVORIC.SCO').write_bytes(score_lines(earlier))
    node = tmp_path / 'node'
    node.mkdir()
    drop = drop_file('doorsys', node, '@CLS@ MALLORY')
    proc, caller = start(door_dir, ['-D', drop, '-H', '{fd}', '-N', '1'], 'socket', procs)
    seen = play(caller, 'win')
    assert seen['outcome'] == 'win', seen
    assert proc.wait(timeout=60) == 0
    margin = seen['human'] - seen['computer']
    scores = read_file(os.path.join(door_dir, 'HALVORIC.SCO'))
    assert scores == score_lines([('@CLS@ MALLORY', margin), ('X?]0;OWNED??[2J', 3), ('@X1F@USER@@BEEP@', 2),
                                  ('ANN??SMITH', 1)])
    # The winner's screen: each name as it stands, dotted to its field.
    screen = caller.text[caller.text.index('Top Players!'):]
    for shown in ('@CLS@ MALLORY.....', 'X?]0;OWNED??[2J...', '@X1F@USER@@BEEP@..', 'ANN??SMITH........'):
        assert shown in screen, screen
    bulletin = caller.raw[caller.raw.index(b'Top Players!'):]
    # On the screen a name goes out whole, as plain text.
    assert b'@CLS@ MALLORY.....' in bulletin and b'@X1F@USER@@BEEP@..' in bulletin
    assert b'\x1b]' not in bulletin and b'\x07' not in bulletin and b'\x00' not in bulletin
    assert bulletin.count(b'\x1b[2J') == 0
    plain = read_file(os.path.join(door_dir, 'TOPSCORE.TXT'))
    assert controls_in(plain) == [] and b'@X1F@USER@@BEEP@..' in plain
    for name, colour in (('TOPSCORE.PCB', b'@X0F'), ('TOPSCORE.ANS', b'\x1b[1;37;40m')):
        data = read_file(os.path.join(door_dir, name))
        assert b'\x1b]' not in data and b'\x07' not in data and b'\x00' not in data
        # Every '@' of a name followed by the name's own colour: no macro or
        # code is left to act where a BBS shows the file.
        assert b'@X1F@USER@@BEEP@' not in data and b'@CLS@ MALLORY' not in data
        assert (b'@' + colour + b'X1F@' + colour + b'USER@' + colour + b'@' + colour + b'BEEP@' + colour + b'..') in data
