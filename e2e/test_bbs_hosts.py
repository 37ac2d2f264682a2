# SPDX-License-Identifier: MIT
"""The door started as today's BBS hosts start it: a drop file built line by
line or byte by byte from its layout, the caller's line passed as each host
passes it, the door's own directory and nothing else. Each call plays
through the title into the first roll and hangs up."""
import fcntl
import os
import re
import shutil
import socket
import subprocess
import termios

import pytest

from doorlib import BIN, ROLL, SOURCE, Caller, faketime_env, read_file, tool

FAST = faketime_env(rate=10)
# What belongs in the door's directory; PCBOARD.DAT, USERS, CALLER, FSEC,
# USERNET.DAT and the LOGOFF screens are the board's.
DOOR_FILES = ('HALVORIC.CNF', 'HELP', 'HELPG', 'ORVCHAT', 'ORVCHATG', 'ORVDUMP', 'ORVDUMPG',
              'ORVMORE', 'ORVMOREG', 'ORVREQ', 'ORVREQG', 'ORVXMORE')


@pytest.fixture
def door_dir(tmp_path):
    """The door's own directory, a caller log configured in HALVORIC.CNF."""
    path = tmp_path / 'halvoric'
    path.mkdir()
    for name in DOOR_FILES:
        shutil.copy(os.path.join(SOURCE, 'sample', name), str(path / name))
    with open(str(path / 'HALVORIC.CNF'), 'ab') as f:
        f.write(b'CALLER_LOG=CALLER\r\n')
    (path / 'CALLER').write_bytes(b'')
    return str(path)


def door32(comm_type, handle, real, alias='', minutes=45, emulation=1, node=1, end='\r\n'):
    lines = [comm_type, handle, 38400, 'Test Host 1.0', 7, real, alias, 50, minutes, emulation, node]
    return ''.join('%s%s' % (line, end) for line in lines).encode('cp437')


def door_sys(count, fields, end='\r\n'):
    """GAP DOOR.SYS of `count` lines; `fields` by line number."""
    lines = [fields.get(n, '8' if n == 3 else 'Y') for n in range(1, count + 1)]
    return ''.join(str(line) + end for line in lines).encode('cp437')


def pcboard_sys(length, name, first, minutes_left, logon_minute=0, allowed=60, node=b'1'):
    """PCBOARD.SYS from its offsets: flags, graphics, speeds, record number,
    names, the logon minute, time allowed, minutes left, node."""
    data = bytearray(b' ' * 128)
    data[0:9] = b'-1 0 0 0 '
    data[9:11] = b'-1'
    data[11:12] = b'Y'
    data[12:13] = b'A'
    data[13:18] = b'38400'
    data[18:23] = b'38400'
    data[23:25] = (7).to_bytes(2, 'little')
    data[25:40] = first.ljust(15).encode()
    data[52:54] = logon_minute.to_bytes(2, 'little')
    data[56:61] = b'00:00'
    data[61:63] = allowed.to_bytes(2, 'little')
    data[84:109] = name.ljust(25).encode()
    data[109:111] = minutes_left.to_bytes(2, 'little', signed=True)
    data[111:112] = node
    data[125] = 0
    # Beyond 128: the writer's extension, a pattern so that a moved byte shows.
    data += bytes((i * 7 + 3) % 256 for i in range(length - 128))
    if length >= 144:
        data[142:144] = b'\0\0'
    return bytes(data)


def users_sys(name, city, security, page_length, alias=''):
    header = bytearray(40)
    header[0:2] = (1500).to_bytes(2, 'little')
    size = 245 if alias else 218
    header[6:8] = size.to_bytes(2, 'little')
    record = bytearray(size)
    record[0:len(name)] = name.encode()
    record[26:26 + len(city)] = city.encode()
    record[105:107] = security.to_bytes(2, 'little')
    record[109] = page_length
    if alias:
        record[218] = 1
        record[219:219 + len(alias)] = alias.encode()
    return bytes(header + record)


# What the tests and the door's reports for the sysop write: the door's
# standard error and $door.err.
REPORTS = ('door.err.log', '$door.err')


def snapshot(top):
    """Every file under `top` and its bytes, the tests' own logs left out."""
    files = {}
    for root, _, names in os.walk(top):
        for name in names:
            if name not in REPORTS:
                path = os.path.join(root, name)
                files[path] = read_file(path)
    return files


def start(door_dir, argv, line, procs, env=None, with_fd=None):
    """Starts the door in its directory. `line` is 'socket' (the caller on a
    socket passed by descriptor), 'stdio-socket' (the socket as standard
    input and output), 'pty' (standard input and output on a pty, the pty
    the controlling terminal) or ('connect', listener); 'telnet-socket'
    and 'telnet-stdio' are those sockets with a caller that speaks telnet.
    `with_fd` is called with the socket's descriptor number before the
    door starts (to write it into a drop file)."""
    full_env = dict(os.environ, **FAST)
    full_env.pop('COMDEV', None)
    full_env.update(env or {})
    log = open(os.path.join(os.path.dirname(door_dir), 'door.err.log'), 'ab')
    if line in ('socket', 'telnet-socket', 'stdio-socket', 'telnet-stdio'):
        ours, theirs = socket.socketpair()
        fd = theirs.fileno()
        words = [w.replace('{fd}', str(fd)) for w in argv]
        full_env = {k: v.replace('{fd}', str(fd)) for k, v in full_env.items()}
        if with_fd:
            with_fd(fd)
        if line in ('socket', 'telnet-socket'):
            proc = subprocess.Popen([BIN] + words, cwd=door_dir, env=full_env, pass_fds=(fd,),
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        else:
            proc = subprocess.Popen([BIN] + words, cwd=door_dir, env=full_env, stdin=theirs, stdout=theirs,
                                    stderr=log, start_new_session=True)
        theirs.close()
        caller = Caller(ours.fileno(), sock=ours, telnet=line.startswith('telnet'))
    elif line == 'pty':
        master, slave = os.openpty()

        def session():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        proc = subprocess.Popen([BIN] + argv, cwd=door_dir, env=full_env, stdin=slave, stdout=slave,
                                stderr=log, preexec_fn=session)
        os.close(slave)
        caller = Caller(master)
    else:
        listener = line[1]
        proc = subprocess.Popen([BIN] + argv, cwd=door_dir, env=full_env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log, start_new_session=True)
        listener.settimeout(20)
        conn, _ = listener.accept()
        conn.settimeout(None)
        caller = Caller(conn.fileno(), sock=conn)
    log.close()
    procs.append(proc)
    return proc, caller


def play_to_first_roll_and_hang_up(proc, caller):
    caller.expect(r'Do You Need Instructions\? ', 60)
    caller.send('N\r')
    caller.expect(ROLL, 60)
    caller.close()
    return proc.wait(timeout=60)


def caller_log(door_dir):
    data = read_file(os.path.join(door_dir, 'CALLER'))
    return [line.decode('cp437') for line in data.split(b'\r\n')[:-1]]


def check_hang_up_logged(door_dir, name, node=None):
    log = caller_log(door_dir)
    assert log[0] == '      Carrier Lost ...'.ljust(62), log
    assert log[1].startswith('      Minutes Used: ')
    assert log[2].rstrip().endswith(' %s Off Abnormally' % name), log
    if node is not None:
        assert '(%d)' % node in log[2]
    assert log[3] == '*' * 62


def unchanged_but_the_caller_log(before, after, door_dir):
    log = os.path.join(door_dir, 'CALLER')
    assert {k: v for k, v in after.items() if k != log} == {k: v for k, v in before.items() if k != log}


def without_settings_lines(door_dir):
    """HALVORIC.CNF of eight lines alone: no caller log is configured."""
    shutil.copy(os.path.join(SOURCE, 'sample', 'HALVORIC.CNF'), os.path.join(door_dir, 'HALVORIC.CNF'))
    os.remove(os.path.join(door_dir, 'CALLER'))


@pytest.mark.parametrize('how,logged', [('telnet', True), ('rlogin', False), ('stdio', True), ('line 2', True)])
def test_synchronet_door32_sys(door_dir, tmp_path, procs, how, logged):
    node = tmp_path / 'sbbs' / 'node1'
    node.mkdir(parents=True)
    drop = str(node / 'door32.sys')
    if not logged:
        without_settings_lines(door_dir)
    with_fd = None
    if how == 'stdio':
        # I/O method "Standard": halvoric -D %f -N %# --stdio
        open(drop, 'wb').write(door32(2, 0, 'Ann Smith', 'annie', node=1))
        argv, line = ['-D', drop, '-N', '1', '--stdio'], 'pty'
    elif how == 'line 2':
        # No -H: the socket is the handle on the drop file's line 2.
        def with_fd(fd):
            open(drop, 'wb').write(door32(2, fd, 'Ann Smith', 'annie', node=1))
            before[drop] = read_file(drop)
        argv, line = ['-D', drop, '-N', '1', '--telnet'], 'telnet-socket'
    else:
        # I/O method "Socket": halvoric -D %f -H %H -N %# --telnet, and
        # without --telnet for a caller over RLogin; -H wins over line 2.
        open(drop, 'wb').write(door32(2, 9, 'Ann Smith', 'annie', node=1))
        argv = ['-D', drop, '-H', '{fd}', '-N', '1'] + (['--telnet'] if how == 'telnet' else [])
        line = 'telnet-socket' if how == 'telnet' else 'socket'
    before = snapshot(str(tmp_path))
    proc, caller = start(door_dir, argv, line, procs, with_fd=with_fd)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    if logged:
        unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
        check_hang_up_logged(door_dir, 'Ann Smith')
    else:
        assert snapshot(str(tmp_path)) == before          # no caller log is made either


def test_mystic_door32_sys_with_lf_lines_through_the_shell(door_dir, tmp_path, procs):
    temp1 = tmp_path / 'mystic' / 'temp1'
    temp1.mkdir(parents=True)
    open(str(temp1 / 'door32.sys'), 'wb').write(door32(2, 5, '', 'BOB THE BUILDER', minutes=90,
                                                       emulation=2, node=1, end='\n'))
    before = snapshot(str(tmp_path))
    # Mystic runs the door's command line through /bin/sh, from its own
    # directory, the caller on stdin and stdout.
    master, slave = os.openpty()

    def session():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    env = dict(os.environ, **FAST)
    env.pop('COMDEV', None)
    command = 'cd %s && exec %s -D %s --stdio' % (door_dir, BIN, str(temp1 / 'door32.sys'))
    proc = subprocess.Popen(['/bin/sh', '-c', command], cwd=str(tmp_path / 'mystic'), env=env, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            preexec_fn=session)
    os.close(slave)
    procs.append(proc)
    caller = Caller(master)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    assert '\x1b[' in caller.raw.decode('cp437')              # Avatar callers get ANSI
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, 'BOB THE BUILDER')


@pytest.mark.parametrize('lines', [52, 31])
def test_enigma_door_sys_on_stdio(door_dir, tmp_path, procs, lines):
    node = tmp_path / 'enigma' / 'node2'
    node.mkdir(parents=True)
    fields = {1: 'COM1:', 2: 38400, 4: 2, 10: 'CAROL WHITE', 11: 'LEEDS', 15: 40, 18: 2700, 19: 45,
              20: 'NG', 21: 24, 22: 'N', 26: 3}
    drop = str(node / 'DOOR.SYS')
    open(drop, 'wb').write(door_sys(lines, fields))
    before = snapshot(str(tmp_path))
    proc, caller = start(door_dir, ['-D', drop, '-N', '2', '--stdio'], 'pty', procs)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    assert '\x1b[' not in caller.raw.decode('cp437')          # NG: no colour
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, 'CAROL WHITE')


def test_enigma_connect_back_socket(door_dir, tmp_path, procs):
    node = tmp_path / 'enigma' / 'node3'
    node.mkdir(parents=True)
    drop = str(node / 'door32.sys')
    open(drop, 'wb').write(door32(2, 0, 'Dave Brown', node=3))
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    before = snapshot(str(tmp_path))
    proc, caller = start(door_dir, ['-D', drop, '-N', '3', '--connect', '127.0.0.1:%d' % port],
                         ('connect', listener), procs)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    listener.close()
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, 'Dave Brown')


@pytest.mark.parametrize('length,minutes_left,logon_minute,beside', [
    (128, 30, 600, 'USER.SYS'),       # IcyBoard: the PCBoard 14 file with USER.SYS
    (144, 0, 0, 'USERS.SYS'),         # a logon minute of 0, no minutes left written
    (148, 2700, 0, 'USERS.SYS'),      # seconds where PCBoard writes minutes
    (149, 25, 0, None),
])
def test_pcboard_sys_from_synchronet_and_icyboard(door_dir, tmp_path, procs, length, minutes_left,
                                                  logon_minute, beside):
    node = tmp_path / 'bbs' / 'node4'
    node.mkdir(parents=True)
    drop = str(node / 'PCBOARD.SYS')
    original = pcboard_sys(length, 'EVE GREEN', 'EVE', minutes_left, logon_minute=logon_minute, node=b'4')
    open(drop, 'wb').write(original)
    if beside:
        open(str(node / beside), 'wb').write(users_sys('EVE GREEN', 'OSLO', 30, 23, alias='EVIE'))
    before = snapshot(str(tmp_path))
    # IcyBoard: halvoric -D {dropFilePath} -H {socketHandle} -N {node} --telnet
    # (Synchronet's PCBoard drop file the same with %f, %H and %#).
    proc, caller = start(door_dir, ['-D', drop, '-H', '{fd}', '-N', '4', '--telnet'], 'telnet-socket', procs)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    after = snapshot(str(tmp_path))
    # PCBOARD.SYS went back as today: the caller marked as gone (9 to 127
    # blank), every other byte as the host wrote it, the same length.
    back = after.pop(drop)
    assert len(back) == length
    assert back[:9] == original[:9] and back[9:128] == b' ' * 119 and back[128:] == original[128:]
    before.pop(drop)
    unchanged_but_the_caller_log(before, after, door_dir)
    check_hang_up_logged(door_dir, 'EVE GREEN')


def test_a_pcboard_board_moved_to_linux(door_dir, tmp_path, procs):
    # PCBoard's own files as they came from DOS, their paths DOS paths, the
    # directories lower case on disk: DOSDRIVE_C maps the drive.
    without_settings_lines(door_dir)
    drive = tmp_path / 'c'
    main, node = drive / 'pcb' / 'main', drive / 'pcb' / 'node1'
    main.mkdir(parents=True)
    for name in ('USERS', 'CALLER', 'FSEC', 'USERNET.DAT', 'LOGOFF', 'LOGOFFG'):
        shutil.copy(os.path.join(SOURCE, 'sample', name), str(main / name))
    tool('node', str(node), 1, 'USERS', 2, env=dict(os.environ, **FAST), cwd=str(main))
    dat = read_file(str(node / 'PCBOARD.DAT')).split(b'\r\n')
    for number, name in ((29, b'USERS'), (30, b'CALLER'), (33, b'FSEC'), (41, b'USERNET.DAT'), (47, b'LOGOFF')):
        assert dat[number - 1] == name
        dat[number - 1] = b'C:\\PCB\\MAIN\\' + name
    (node / 'PCBOARD.DAT').write_bytes(b'\r\n'.join(dat))
    before = snapshot(str(tmp_path))
    sys_before = before.pop(str(node / 'PCBOARD.SYS'))
    proc, caller = start(door_dir, ['HALVORIC.CNF', 'C:\\PCB\\NODE1'], 'telnet-socket', procs,
                         env={'DOSDRIVE_C': str(drive), 'COMDEV': 'telnet:{fd}'})
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    after = snapshot(str(tmp_path))
    # What PCBoard reads back, written as ever: PCBOARD.SYS (the caller gone:
    # 9 to 127 blank), the caller's USERS record and no other, the caller
    # log; the node status file as the door leaves it. Nothing else.
    sys_after = after.pop(str(node / 'PCBOARD.SYS'))
    assert len(sys_after) == 128 and sys_after[:9] == sys_before[:9] and sys_after[9:] == b' ' * 119
    users_before, users_after = before.pop(str(main / 'USERS')), after.pop(str(main / 'USERS'))
    assert len(users_after) == len(users_before)
    assert users_after[:400] == users_before[:400] and users_after[800:] == users_before[800:]
    assert users_after[400:425] == b'ANN SMITH'.ljust(25)
    for name in ('CALLER', 'USERNET.DAT'):
        before.pop(str(main / name))
        after.pop(str(main / name))
    assert after == before
    check_hang_up_logged(str(main), 'ANN SMITH')


# The guest's DOOR32.SYS as the stand-alone set-up gives it, LF lines.
GUEST_DOOR32 = b'2\n0\n38400\nHalvoric\n1\nGuest\n\n10\n60\n1\n1\n'


@pytest.mark.parametrize('unit', ['systemd', 'inetd'])
def test_a_telnet_door_on_standard_input_and_output(door_dir, tmp_path, procs, unit):
    # A systemd socket unit or inetd: the accepted socket is descriptor 0 and
    # 1; nobody else speaks telnet to the caller, so the door does.
    (tmp_path / 'halvoric' / 'guest.door32').write_bytes(GUEST_DOOR32)
    before = snapshot(str(tmp_path))
    if unit == 'systemd':
        proc, caller = start(door_dir, ['-D', 'guest.door32', '-H', '0', '--telnet'], 'telnet-stdio', procs)
    else:
        # inetd makes the socket standard error too; the door's script sends
        # that to a file of its own.
        ours, theirs = socket.socketpair()
        env = dict(os.environ, **FAST)
        env.pop('COMDEV', None)
        script = 'exec 2>>%s/door.err.log\ncd %s && exec %s -D guest.door32 -H 0 --telnet\n' % (
            tmp_path, door_dir, BIN)
        proc = subprocess.Popen(['/bin/sh', '-c', script], cwd='/', env=env, stdin=theirs, stdout=theirs,
                                stderr=theirs, start_new_session=True)
        theirs.close()
        procs.append(proc)
        caller = Caller(ours.fileno(), sock=ours, telnet=True)
    assert play_to_first_roll_and_hang_up(proc, caller) == 0
    assert 'Continue? <Y/n/r>' in caller.text                  # the telnet options never reached the game
    unchanged_but_the_caller_log(before, snapshot(str(tmp_path)), door_dir)
    check_hang_up_logged(door_dir, 'Guest')


def run_door(door_dir, argv, env=None):
    full_env = dict(os.environ, **FAST, **(env or {}))
    full_env.pop('COMDEV', None)
    if env:
        full_env.update(env)
    return subprocess.run([BIN] + argv, cwd=door_dir, env=full_env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)


def test_help_and_version(door_dir):
    out = run_door(door_dir, ['--help'])
    assert out.returncode == 0
    text = out.stdout.decode()
    assert text.startswith('Usage:   halvoric CONFIG_FILE PCBOARD_DIR [MODE] [LOCAL]\n')
    assert '-D DROP_FILE' in text and 'Example: halvoric HALVORIC.CNF /srv/bbs/node1 LOCAL' in text
    # A socket from Synchronet carries a telnet caller's stream: the example says so.
    assert '\n         halvoric -D /srv/sbbs/node1/door32.sys -H 5 --telnet\n' in text
    assert "\nOption:  --charset cp437|utf8|auto, the caller's character set, in either form\n" in text
    assert run_door(door_dir, ['-h']).stdout == out.stdout
    out = run_door(door_dir, ['--version'])
    assert out.returncode == 0
    # The game's own version, then the kit's (the one the package carries too).
    header = read_file(os.path.join(SOURCE, 'include', 'orvane', 'version.h')).decode()
    kit = '.'.join(re.search(r'#define ORVANE_VERSION_%s (\d+)' % part, header).group(1)
                   for part in ('MAJOR', 'MINOR', 'PATCH'))
    assert out.stdout.decode() == 'halvoric (Halvoric) 2.1a\nOrvane door kit %s\n' % kit


def test_bad_hand_overs_are_reported_and_touch_nothing(door_dir, tmp_path):
    node = tmp_path / 'node'
    node.mkdir()
    cases = [
        ('door32.sys', None, [], "Can't read the drop file %s/door32.sys: no such file"),
        ('door32.sys', 'a directory', [], "Can't read the drop file %s/door32.sys: a directory"),
        ('door32.sys', door32(2, 99, 'Ann Smith'), [],
         "Can't open the caller's line DOOR32.SYS handle 99: descriptor not open"),
        ('DOOR.SYS', b'COM1:\r\n38400\r\n8\r\n', [], 'DOOR.SYS has 3 lines, not the 21 or more it needs'),
        ('door32.sys', door32(2, 0, 'Ann Smith', node=0), ['--stdio'], 'node 0 is not 1 to 999'),
        ('door32.sys', door32(2, 0, 'Ann Smith', node=1000), ['--stdio'], 'node 1000 is not 1 to 999'),
        ('door32.sys', door32(2, 0, 'Ann Smith', minutes=-5), ['--stdio'], '-5 minutes left is not 1 to 1440'),
        ('door32.sys', door32(2, 0, 'Ann Smith', minutes=99999), ['--stdio'],
         '99999 minutes left is not 1 to 1440'),
    ]
    for name, content, options, want in cases:
        path = str(node / name)
        if os.path.isdir(path):
            os.rmdir(path)
        elif os.path.exists(path):
            os.remove(path)
        if content == 'a directory':
            os.mkdir(path)
        elif content is not None:
            open(path, 'wb').write(content)
        log = os.path.join(door_dir, 'CALLER')
        before = snapshot(str(tmp_path))
        out = run_door(door_dir, ['-D', path] + options)
        assert out.returncode == 99, (want, out.stderr)
        report = out.stderr.decode()
        assert (want % str(node) if '%s' in want else want) in report, report
        after = snapshot(str(tmp_path))
        assert {k: v for k, v in after.items() if k != log} == {k: v for k, v in before.items() if k != log}
        # The fatal road's own line is all the caller log gets: no caller
        # was ever there to be logged off.
        assert all(line.startswith('      Error: ') for line in caller_log(door_dir))


@pytest.mark.parametrize('comdev,reason', [
    ('fd:99', 'descriptor not open'),
    ('fd:abc', 'not a descriptor number'),
    ('/dev/no-such-line', 'cannot open: No such file or directory'),
    ('/tmp', 'cannot open: Is a directory'),
])
def test_a_bad_comdev_ends_a_pcboard_start(board, comdev, reason):
    from doorlib import write_node
    node = write_node(board, 1, 2, env=FAST)
    sys_path = os.path.join(board, node, 'PCBOARD.SYS')
    before = read_file(sys_path), read_file(os.path.join(board, 'USERS'))
    out = run_door(board, ['HALVORIC.CNF', node], env={'COMDEV': comdev})
    assert out.returncode == 99
    report = out.stderr.decode()
    assert "Error: Can't open the caller's line COMDEV=%s: %s" % (comdev, reason) in report, report
    assert (read_file(sys_path), read_file(os.path.join(board, 'USERS'))) == before
    assert 'Carrier Lost' not in read_file(os.path.join(board, 'CALLER')).decode('cp437')
