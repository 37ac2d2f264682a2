#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A small BBS host that stands in for PCBoard, for trying the door with
real callers over telnet.

Each telnet connection gets a free node. The host asks the caller's name
(Enter alone picks the next of the sample callers in turn; a new name gets
a new USERS record), writes that node's PCBOARD.SYS and PCBOARD.DAT in
nodes/N/ of the board directory, starts the door with the connection
inherited (COMDEV=telnet:FD), waits for it, reads back what it left and
writes one line per call to HOST.LOG. Every node shares the board's USERS
file, caller log, top scores and display files.

With --dropfile the host hands the caller over as today's hosts do instead:
a DOOR32.SYS, a DOOR.SYS or a PCBOARD.SYS alone in nodes/N/, the door
started as `halvoric DROP.CNF -D FILE -N NODE` with the line on -H (--io
socket) or on its standard input and output through a pty (--io stdio,
the host speaking telnet to the caller as Synchronet and Mystic do).

    scripts/bbs_host.py --port 2323      then: telnet localhost 2323
    scripts/bbs_host.py --port 2323 --dropfile door32 --io stdio
"""
import argparse
import datetime
import os
import pty
import select
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
# Installed (cmake --install, or the package in /usr/games), this is
# <prefix>/<bin or games>/halvoric-bbs-host beside the door, the sample in
# <prefix>/share/halvoric/sample, and the board is made in the current
# directory; in the source tree all of it is under build/.
INSTALLED_SAMPLE = os.path.join(TOP, 'share', 'halvoric', 'sample')
if os.path.isdir(INSTALLED_SAMPLE):
    SAMPLE, DOOR, BOARD = INSTALLED_SAMPLE, os.path.join(HERE, 'halvoric'), 'bbs-host'
else:
    SAMPLE, DOOR = os.path.join(TOP, 'sample'), os.path.join(TOP, 'build', 'halvoric')
    BOARD = os.path.join(TOP, 'build', 'bbs-host')

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NODE_RECORD = 53          # node status file: one 53-byte record per node
USERS_RECORD = 400
SAMPLE_CALLERS = (2, 3, 4, 5)   # USERS records the sample's guests rotate through


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def read_name(conn, limit=25, timeout=120.0):
    """Reads one line typed in the client's line mode, leaving telnet
    commands out. Returns None when the caller hangs up or stays silent."""
    conn.settimeout(timeout)
    text = bytearray()
    state = 0       # 0 data, 1 after IAC, 2 option byte, 3 in SB, 4 IAC in SB
    try:
        while True:
            chunk = conn.recv(256)
            if not chunk:
                return None
            for b in chunk:
                if state == 1:
                    state = 2 if b in (DO, DONT, WILL, WONT) else 3 if b == SB else 0
                    if b == IAC:
                        text.append(b)
                    continue
                if state == 2:
                    state = 0
                    continue
                if state == 3:
                    state = 4 if b == IAC else 3
                    continue
                if state == 4:
                    state = 0 if b == SE else 3
                    continue
                if b == IAC:
                    state = 1
                elif b in (13, 10):
                    return typed_text(bytes(text))[:limit]
                elif b in (8, 127):
                    # One character back: a UTF-8 character's continuation bytes too.
                    while text and 0x80 <= text[-1] < 0xC0:
                        del text[-1]
                    del text[-1:]
                elif b >= 32 and b != 127 and len(text) < 4 * limit:
                    text.append(b)
    except (socket.timeout, OSError):
        return None
    finally:
        conn.settimeout(None)


def typed_text(data):
    """What a caller typed: UTF-8 from most terminals, CP437 bytes from an
    old one."""
    try:
        return data.decode('utf-8')
    except UnicodeDecodeError:
        return data.decode('cp437')


def pcboard_name(name):
    """The name as PCBoard keeps it, in CP437 capitals: a letter whose capital
    CP437 lacks stays as typed ("Zoë" is "ZOë"), one CP437 lacks altogether
    becomes "?"."""
    out = bytearray()
    for ch in name.strip():
        for form in (ch.upper(), ch):
            try:
                out += form.encode('cp437')
                break
            except UnicodeEncodeError:
                continue
        else:
            out += b'?'
    return bytes(out)


class Board:
    def __init__(self, args):
        self.args = args
        self.dir = os.path.abspath(args.board)
        self.lock = threading.Lock()
        self.nodes = {}           # node number -> USERS record on it
        self.next_guest = 0
        self.calls = []           # threads of running calls

    def prepare(self):
        if os.path.isdir(SAMPLE):
            for name in os.listdir(SAMPLE):
                if not os.path.exists(os.path.join(self.dir, name)):
                    shutil.copy(os.path.join(SAMPLE, name), os.path.join(self.dir, name))
        # A drop-file start reads no PCBOARD.DAT: the board's caller log and
        # node status file are named in the door's settings lines instead.
        self.drop_config = 'DROP.CNF'
        with open(os.path.join(self.dir, self.args.config), 'rb') as f:
            lines = f.read().split(b'\r\n')[:8]
        lines += [b''] * (8 - len(lines))
        with open(os.path.join(self.dir, self.drop_config), 'wb') as f:
            f.write(b'\r\n'.join(lines) + b'\r\nCALLER_LOG=CALLER\r\nNODE_STATUS=USERNET.DAT\r\n')

    def tool(self, *words):
        out = subprocess.run([self.args.tool, *words], cwd=self.dir, capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError(out.stderr.strip() or 'pcboard_files failed')
        return out.stdout.strip()

    def take_node(self, record):
        """A free node for the caller: (node, record, None), or (None, record,
        busy node) when that caller is on already, or (None, None, None) when
        every node is taken. A sample caller already on gives way to the next
        sample caller who is not, so guests may call as many at once as there
        are sample callers."""
        with self.lock:
            on = {r: n for n, r in self.nodes.items()}
            if record in on and record in SAMPLE_CALLERS:
                at = SAMPLE_CALLERS.index(record)
                free = [r for r in SAMPLE_CALLERS[at:] + SAMPLE_CALLERS[:at] if r not in on]
                if free:
                    record = free[0]
            if record in on:
                return None, record, on[record]
            for node in range(1, self.args.nodes + 1):
                if node not in self.nodes:
                    self.nodes[node] = record
                    return node, record, None
        return None, None, None

    def free_node(self, node):
        with self.lock:
            self.nodes.pop(node, None)

    def pick_caller(self, name):
        with self.lock:
            if not name.strip():
                record = SAMPLE_CALLERS[self.next_guest % len(SAMPLE_CALLERS)]
                self.next_guest += 1
                return record
            users = os.path.join(self.dir, 'USERS')
            return int(self.tool('adduser', users, pcboard_name(name)))

    def guest_record(self):
        """The record of the first GUEST n who is not on a node (made when new)."""
        for n in range(1, self.args.nodes + 1):
            record = self.pick_caller('GUEST %d' % n)
            with self.lock:
                if record not in self.nodes.values():
                    return record
        return record

    def node_status(self, node, status, name=''):
        """Marks the node in the node status file, as PCBoard does, so the
        sysop's node list shows who is where."""
        path = os.path.join(self.dir, 'USERNET.DAT')
        rec = (status + ' ' + '%2d' % node + name.ljust(25)[:25] + ' ' * 24).encode('cp437')
        with self.lock:
            try:
                with open(path, 'r+b' if os.path.exists(path) else 'w+b') as f:
                    f.seek((node - 1) * NODE_RECORD)
                    f.write(rec)
            except OSError as e:
                log('node status: %s' % e)

    def write_host_log(self, line):
        with self.lock:
            with open(os.path.join(self.dir, 'HOST.LOG'), 'a') as f:
                f.write(line + '\n')


def user_name(board, record):
    return users_record(board, record)[:25].decode('cp437').rstrip()


def users_record(board, record):
    with open(os.path.join(board.dir, 'USERS'), 'rb') as f:
        f.seek((record - 1) * USERS_RECORD)
        return f.read(USERS_RECORD)


def write_drop_file(board, node, node_dir, record, handle):
    """The drop file a host of today writes for the caller: DOOR32.SYS,
    GAP DOOR.SYS, or PCBoard's PCBOARD.SYS alone (no USERS beside it)."""
    args = board.args
    user = users_record(board, record)
    name = user[:25].decode('cp437').rstrip()
    city = user[25:49].decode('cp437').rstrip()
    security = user[107]
    path = os.path.join(board.dir, node_dir)
    # The drop file alone: PCBoard's PCBOARD.DAT (and its PCBOARD.SYS, unless
    # that is the hand-over) and the drop files of earlier calls go.
    keep = 'PCBOARD.SYS' if args.dropfile == 'pcboard' else None
    for other in ('PCBOARD.DAT', 'PCBOARD.SYS', 'door32.sys', 'DOOR.SYS'):
        if other != keep and os.path.exists(os.path.join(path, other)):
            os.remove(os.path.join(path, other))
    if args.dropfile == 'pcboard':
        return os.path.join(node_dir, 'PCBOARD.SYS')
    if args.dropfile == 'door32':
        lines = [2, handle, 38400, 'Halvoric BBS host', record, name, '', security, args.minutes,
                 1 if args.graphics == 'Y' else 0, node]
        target = os.path.join(node_dir, 'door32.sys')
    else:
        # Page length 0: a host that has none to give (the caller's window
        # rows then set it, as under a real host).
        fields = {1: 'COM1:', 2: 38400, 3: 8, 4: node, 5: 38400, 10: name, 11: city, 15: security,
                  18: args.minutes * 60, 19: args.minutes, 20: 'GR' if args.graphics == 'Y' else 'NG',
                  21: 0, 22: 'N', 26: record, 35: 'THE SYSOP', 36: ''}
        lines = [fields.get(n, 'Y') for n in range(1, 53)]
        target = os.path.join(node_dir, 'DOOR.SYS')
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(board.dir, target), 'w', newline='') as f:
        f.write(''.join('%s\r\n' % line for line in lines))
    return target


def telnet_bridge(conn, master, door):
    """Standard I/O as a host runs a door: the door on a pty, the host
    speaking telnet to the caller, only data bytes passing either way."""
    state = 0       # 0 data, 1 after IAC, 2 option byte, 3 in SB, 4 IAC in SB
    try:
        while door.poll() is None:
            ready, _, _ = select.select([conn, master], [], [], 0.5)
            if master in ready:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    break
                if not data:
                    break
                conn.sendall(data.replace(b'\xff', b'\xff\xff'))
            if conn in ready:
                data = conn.recv(4096)
                if not data:
                    break
                out = bytearray()
                for b in data:
                    if state == 1:
                        state = 2 if b in (DO, DONT, WILL, WONT) else 3 if b == SB else 0
                        if b == IAC:
                            out.append(b)
                    elif state == 2:
                        state = 0
                    elif state == 3:
                        state = 4 if b == IAC else 3
                    elif state == 4:
                        state = 0 if b == SE else 3
                    elif b == IAC:
                        state = 1
                    elif b != 0:        # the NUL after a telnet CR
                        out.append(b)
                if out:
                    os.write(master, bytes(out))
    except OSError:
        pass


def run_door(board, conn, node, node_dir, record, log_file):
    """Starts the door for the caller on `conn` and returns its exit code."""
    args = board.args
    fd = conn.fileno()
    if not args.dropfile:
        env = dict(os.environ, COMDEV='telnet:%d' % fd)
        door = subprocess.Popen([args.door, args.config, node_dir], cwd=board.dir, env=env,
                                pass_fds=(fd,), stdin=subprocess.DEVNULL,
                                stdout=log_file, stderr=log_file, start_new_session=True)
        return door.wait()
    env = dict(os.environ)
    env.pop('COMDEV', None)
    drop = write_drop_file(board, node, node_dir, record, fd if args.io == 'socket' else 0)
    words = [args.door, board.drop_config, '-D', drop, '-N', str(node)]
    if args.io == 'socket':
        door = subprocess.Popen(words + ['-H', str(fd), '--telnet'], cwd=board.dir, env=env, pass_fds=(fd,),
                                stdin=subprocess.DEVNULL, stdout=log_file, stderr=log_file,
                                start_new_session=True)
        return door.wait()
    # The host answers the caller's telnet options itself, as a telnet BBS
    # does before it starts a door: echo and suppress go-ahead are ours.
    conn.sendall(bytes([IAC, WILL, 1, IAC, WILL, 3]))
    master, slave = pty.openpty()
    door = subprocess.Popen(words + ['--stdio'], cwd=board.dir, env=env, stdin=slave, stdout=slave,
                            stderr=log_file, start_new_session=True)
    os.close(slave)
    telnet_bridge(conn, master, door)
    os.close(master)
    return door.wait()


def line_gone(conn):
    """The door hung the caller up (a socket shut down) or the caller left."""
    try:
        ready, _, _ = select.select([conn], [], [], 0)
        return bool(ready) and conn.recv(1, socket.MSG_PEEK) == b''
    except OSError:
        return True


def handle_call(board, conn, peer):
    args = board.args
    started = time.time()
    node = None
    try:
        conn.sendall(b'\r\n' + args.greeting.encode('cp437') + b'\r\n\r\n'
                     b'What is your name (Enter for a guest)? ')
        name = read_name(conn)
        if name is None:
            return
        record = board.pick_caller(name)
        node, record, busy_on = board.take_node(record)
        if node is None and busy_on and record in SAMPLE_CALLERS:
            # Every sample caller is on: a guest of one's own.
            node, record, busy_on = board.take_node(board.guest_record())
        if node is None:
            conn.sendall(b'\r\nThat caller is already on node %d.\r\n' % busy_on if busy_on
                         else b'\r\nAll nodes are busy. Please call again later.\r\n')
            return
        who = user_name(board, record)
        node_dir = os.path.join('nodes', str(node))
        board.tool('node', node_dir, str(node), 'USERS', str(record),
                   '--graphics', args.graphics, '--minutes', str(args.minutes))
        conn.sendall(('\r\nWelcome, %s. Node %d is yours; starting Halvoric...\r\n'
                      % (who, node)).encode('cp437'))
        board.node_status(node, 'D', who)
        with open(os.path.join(board.dir, node_dir, 'door.log'), 'ab') as door_log:
            code = run_door(board, conn, node, node_dir, record, door_log)
        # The door blanks offsets 9..127 of PCBOARD.SYS when it ended the call
        # itself; with a DOOR32.SYS or DOOR.SYS it writes nothing back, and the
        # caller is known to be gone only when the line is.
        if args.dropfile in ('door32', 'doorsys'):
            logged_off = line_gone(conn)
        else:
            with open(os.path.join(board.dir, node_dir, 'PCBOARD.SYS'), 'rb') as f:
                sys_bytes = f.read()
            logged_off = len(sys_bytes) >= 128 and sys_bytes[9:128] == b' ' * 119
        how = 'fatal error' if code == 99 else 'logged off by the door' if logged_off else 'returned'
        board.write_host_log('%s node %d %s (record %d) from %s: exit %d, %s, %d s' % (
            datetime.datetime.now().strftime('%Y-%m-%d %H:%M:%S'), node, who, record,
            peer[0], code, how, round(time.time() - started)))
        if not logged_off and code == 0:
            try:
                conn.sendall(('\r\nBack at the board, %s. Goodbye!\r\n' % who).encode('cp437'))
            except OSError:
                pass
    except Exception as e:     # one bad call must not take the host down
        log('call from %s: %s' % (peer[0], e))
    finally:
        if node is not None:
            board.node_status(node, ' ')
            board.free_node(node)
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.close()


class ArgumentParser(argparse.ArgumentParser):
    """A bad argument is one line on standard error and exit code 1."""

    def error(self, message):
        self.exit(1, '%s: %s\n' % (self.prog, message))


def number_in(low, high):
    def number(text):
        try:
            value = int(text)
        except ValueError:
            raise argparse.ArgumentTypeError('%r is not a whole number' % text)
        if not low <= value <= high:
            raise argparse.ArgumentTypeError('%d is out of range (%d to %d)' % (value, low, high))
        return value
    return number


def check_board(p, board):
    """The board directory is made and filled from the sample when files are
    missing: anything in the way is reported here, in one line."""
    try:
        os.makedirs(board.dir, exist_ok=True)
        if not os.access(board.dir, os.R_OK | os.W_OK | os.X_OK):
            p.error('--board %s: permission denied (the host reads and writes the board there)' % board.dir)
        board.prepare()
    except OSError as e:
        p.error('--board %s: %s' % (e.filename or board.dir, e.strerror or e))


def main(argv=None):
    p = ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--port', type=number_in(0, 65535), default=2323, help='TCP port on the loopback address (2323)')
    p.add_argument('--bind', default='127.0.0.1', help='address to listen on (127.0.0.1)')
    p.add_argument('--board', default=BOARD,
                   help='board directory, made from the sample when files are missing (%s)' % BOARD)
    p.add_argument('--door', default=DOOR, help='the door program (%s)' % DOOR)
    p.add_argument('--tool', default=None, help='pcboard_files (default: beside the door, in tools/)')
    p.add_argument('--config', default='HALVORIC.CNF', help="the door's configuration file")
    p.add_argument('--nodes', type=number_in(1, 99), default=8, help='number of nodes (8)')
    p.add_argument('--graphics', default='Y', choices=('Y', 'N', '7'), help='graphics mode of every caller (Y)')
    p.add_argument('--minutes', type=number_in(1, 32767), default=60, help='minutes allowed per call (60)')
    p.add_argument('--greeting', default='Morrowfen Sample BBS', help='first line a caller sees')
    p.add_argument('--dropfile', choices=('door32', 'doorsys', 'pcboard'),
                   help="hand the caller over in this drop file, as today's hosts do (default: PCBoard's own files)")
    p.add_argument('--io', choices=('socket', 'stdio'), default='socket',
                   help='with --dropfile: the line on a descriptor (-H) or on standard I/O through a pty (socket)')
    p.add_argument('--ready-file', help='write the port here once listening (for scripts)')
    args = p.parse_args(argv)
    args.door = os.path.abspath(args.door)
    if not os.path.isfile(args.door) or not os.access(args.door, os.X_OK):
        p.error('--door %s: no door program there (build it first, or give --door)' % args.door)
    if args.tool is None:
        base = os.path.dirname(args.door)
        for candidate in (os.path.join(base, 'tools', 'pcboard_files'), os.path.join(base, 'pcboard_files')):
            if os.path.exists(candidate):
                args.tool = candidate
                break
        else:
            p.error('pcboard_files not found beside the door %s; give --tool' % args.door)
    args.tool = os.path.abspath(args.tool)
    if not os.access(args.tool, os.X_OK):
        p.error('--tool %s: no pcboard_files program there' % args.tool)

    board = Board(args)
    check_board(p, board)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind((args.bind, args.port))
    except OSError as e:
        log('bbs_host: cannot listen on %s port %d: %s' % (args.bind, args.port, e.strerror or e))
        return 1
    server.listen(16)
    port = server.getsockname()[1]
    log('bbs_host: board %s, %d nodes, listening on %s port %d' % (board.dir, args.nodes, args.bind, port))
    if args.ready_file:
        with open(args.ready_file + '.tmp', 'w') as f:
            f.write('%d\n' % port)
        os.replace(args.ready_file + '.tmp', args.ready_file)

    stopping = threading.Event()

    def stop(signum, frame):
        stopping.set()
        server.close()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    while not stopping.is_set():
        try:
            conn, peer = server.accept()
        except OSError:
            break
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        t = threading.Thread(target=handle_call, args=(board, conn, peer), daemon=True)
        t.start()
        board.calls.append(t)
    # Calls in progress run to their end: the doors write their files back.
    for t in board.calls:
        t.join()
    return 0


if __name__ == '__main__':
    sys.exit(main())
