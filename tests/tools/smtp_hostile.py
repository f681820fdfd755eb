#!/usr/bin/python3
"""A scripted SMTP server for the client's failure tests: one connection,
one case. Prints its port on 127.0.0.1, then "connected" once the client
is, follows the case's script (a normal dialogue with one step changed),
logs what the client sent, then exits.

usage: smtp_hostile.py CASE LOGFILE
"""
import select
import socket
import sys
import time

# How long a held reply waits for the client to give up: far beyond any
# deadline the tests set, so only a client that ignores its deadline meets it.
HOLD_CAP = 60

# The normal dialogue: (step, command the client sends first, reply).
STEPS = [
    ('greeting', None, b'220 hostile ready\r\n'),
    ('ehlo', b'EHLO ', b'250-hostile\r\n250-8BITMIME\r\n250 AUTH LOGIN PLAIN\r\n'),
    ('auth', b'AUTH LOGIN', b'334 VXNlcm5hbWU6\r\n'),
    ('user', b'', b'334 UGFzc3dvcmQ6\r\n'),
    ('pass', b'', b'235 2.7.0 accepted\r\n'),
    ('mail', b'MAIL FROM:', b'250 ok\r\n'),
    ('rcpt', b'RCPT TO:', b'250 ok\r\n'),
    ('rcpt2', b'RCPT TO:', b'250 ok\r\n'),
    ('data', b'DATA', b'354 go ahead\r\n'),
    ('end', None, b'250 queued\r\n'),   # after the data's end mark
    ('quit', b'QUIT', b'221 bye\r\n'),
]

BIG = b'250 ' + b'x' * (1 << 20)

# Per case: step -> replacement. bytes: the reply; 'close': close instead;
# ('slow', s, bytes): wait s seconds first; ('trickle', s, bytes): one byte
# every s seconds; ('bytewise',): the normal reply one byte at a time;
# ('held', bytes): nothing until the client gives up (closes), logged as
# '<gave up>', or until HOLD_CAP, logged as '<held to the end>', then the
# reply; ('trickle_held', bytes): as 'held', but a continuation line goes
# out a byte every 0.1 s meanwhile, so the client keeps receiving;
# 'endless': continuation lines without end; 'skip': send nothing (an
# earlier packet held the reply). Steps absent from a case are normal.
CASES = {
    'normal': {},
    'bytewise': {s[0]: ('bytewise',) for s in STEPS},
    'multiline': {'greeting': b'220-first\r\n220-second\r\n220 third\r\n',
                  'ehlo': b'250-hostile\r\n250-SIZE 1000000\r\n250-AUTH PLAIN\r\n250-AUTH=LOGIN\r\n250 HELP\r\n'},
    'two_in_one': {'rcpt2': b'250 ok\r\n354 go ahead\r\n', 'data': 'skip'},
    'greeting_554': {'greeting': b'554 go away\r\n'},
    'ehlo_501': {'ehlo': b'501 syntax\r\n'},
    'ehlo_502_login': {'ehlo': b'502 unknown\r\n'},
    'ehlo_502_nologin': {'ehlo': b'502 unknown\r\n', 'auth': 'helo'},
    'no_auth': {'ehlo': b'250-hostile\r\n250 STARTTLS\r\n'},
    'auth_504': {'auth': b'504 no\r\n'},
    'user_535': {'user': b'535 no\r\n'},
    'pass_535': {'pass': b'535 5.7.8 bad credentials\r\n'},
    'pass_235_for_mail': {'mail': b'235 odd\r\n'},
    'mail_451': {'mail': b'451 later\r\n'},
    'rcpt_all_550': {'rcpt': b'550 no such user\r\n', 'rcpt2': b'553 no\r\n'},
    'rcpt_one_550': {'rcpt': b'550 no such user\r\n'},
    'data_554': {'data': b'554 no\r\n'},
    'end_552': {'end': b'552 too big\r\n'},
    'quit_500': {'quit': b'500 what\r\n'},
    'close_greeting': {'greeting': 'close'},
    'close_ehlo': {'ehlo': 'close'},
    'close_auth': {'auth': 'close'},
    'close_pass': {'pass': 'close'},
    'close_mail': {'mail': 'close'},
    'close_rcpt': {'rcpt': 'close'},
    'close_data': {'data': 'close'},
    'close_end': {'end': 'close'},
    'megabyte_line': {'ehlo': BIG},
    'endless': {'mail': 'endless'},
    'no_code': {'mail': b'hello there\r\n'},
    # Each reply well inside the deadline, together beyond it.
    'slow_inside': {'mail': ('slow', 1.5, b'250 ok\r\n'), 'rcpt': ('slow', 1.5, b'250 ok\r\n'),
                    'data': ('slow', 1.5, b'354 go ahead\r\n'), 'end': ('trickle', 0.12, b'250 queued\r\n')},
    'slow_beyond': {'mail': ('held', b'250 ok\r\n')},
    'trickle_beyond': {'rcpt': ('trickle_held', b'250 recipient ok\r\n')},
    'greeting_late': {'greeting': ('held', b'220 late\r\n')},
    'data_reply_late': {'end': ('held', b'250 queued\r\n')},
}


def read_line(conn, buf):
    while b'\r\n' not in buf:
        chunk = conn.recv(65536)
        if not chunk:
            return None, buf
        buf += chunk
    line, _, rest = buf.partition(b'\r\n')
    return line, rest


def read_data(conn, buf):
    while b'\r\n.\r\n' not in buf and not buf.startswith(b'.\r\n') and not buf.startswith(b'QUIT\r\n'):
        chunk = conn.recv(65536)
        if not chunk:
            return None, buf
        buf += chunk
    if buf.startswith(b'.\r\n'):
        return b'', buf[3:]
    if buf.startswith(b'QUIT\r\n'):
        return buf, b''
    data, _, rest = buf.partition(b'\r\n.\r\n')
    return data, rest


def client_gone(conn, wait):
    """Whether the client closed the connection within `wait` seconds."""
    readable, _, _ = select.select([conn], [], [], wait)
    if not readable:
        return False
    try:
        return conn.recv(65536, socket.MSG_PEEK) == b''
    except OSError:
        return True


def hold(conn, log, trickle):
    """Waits for the client to give up; False when it did."""
    line = b'250-wait\r\n'
    end = time.monotonic() + HOLD_CAP
    sent = 0
    while time.monotonic() < end:
        if client_gone(conn, 0.1):
            log.write(b'<gave up>\n')
            return False
        if trickle:
            try:
                conn.sendall(line[sent % len(line):sent % len(line) + 1])
            except OSError:
                log.write(b'<gave up>\n')
                return False
            sent += 1
    log.write(b'<held to the end>\n')
    if trickle and sent % len(line):
        conn.sendall(line[sent % len(line):])
    return True


def send(conn, action, normal, log):
    if action == 'skip':
        return True
    if action == 'close':
        return False
    if action == 'endless':
        try:
            while True:
                conn.sendall(b'250-' + b'y' * 60 + b'\r\n')
        except OSError:
            return False
    if isinstance(action, tuple):
        kind = action[0]
        if kind == 'bytewise':
            for b in normal:
                conn.sendall(bytes([b]))
                time.sleep(0.001)
            return True
        if kind in ('held', 'trickle_held'):
            if not hold(conn, log, kind == 'trickle_held'):
                return False
            conn.sendall(action[1])
            return True
        if kind == 'slow':
            time.sleep(action[1])
            conn.sendall(action[2])
            return True
        if kind == 'trickle':
            for b in action[2]:
                conn.sendall(bytes([b]))
                time.sleep(action[1])
            return True
    conn.sendall(action)
    return True


def serve(case, log):
    changes = CASES[case]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(1)
    listener.settimeout(20)
    print(listener.getsockname()[1], flush=True)
    conn, _ = listener.accept()
    # For a test that acts once the client is connected.
    print('connected', flush=True)
    conn.settimeout(20)
    buf = b''
    try:
        for step, command, reply in STEPS:
            action = changes.get(step, reply)
            if action == 'helo':
                # The client fell back to HELO and needs no login.
                line, buf = read_line(conn, buf)
                if line is None:
                    return
                log.write(line + b'\n')
                conn.sendall(b'250 hello\r\n')
                continue
            if step in ('auth', 'user', 'pass') and changes.get('auth') == 'helo':
                continue
            if step == 'end':
                data, buf = read_data(conn, buf)
                if data is None:
                    return
                if data.startswith(b'QUIT\r\n'):
                    # DATA was refused, so this is no message.
                    log.write(b'QUIT\n')
                    conn.sendall(b'221 bye\r\n')
                    return
                log.write(b'<data %d bytes>\n' % len(data))
            elif command is not None:
                line, buf = read_line(conn, buf)
                if line is None:
                    return
                log.write(line + b'\n')
                if line.startswith(b'QUIT') and step != 'quit':
                    # The client gave up after a refusal: end as servers do.
                    conn.sendall(b'221 bye\r\n')
                    return
                if step == 'rcpt2' and not line.startswith(b'RCPT'):
                    # One recipient only: this is already the next step.
                    buf = line + b'\r\n' + buf
                    continue
            if not send(conn, action, reply, log):
                return
        # Anything more the client says goes to the log.
        while True:
            line, buf = read_line(conn, buf)
            if line is None:
                return
            log.write(line + b'\n')
    except OSError:
        return
    finally:
        conn.close()


if __name__ == '__main__':
    with open(sys.argv[2], 'wb') as log:
        serve(sys.argv[1], log)
