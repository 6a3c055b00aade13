"""A package peer for the stream socket tests, driven line by line on stdin.

Headers are built and parsed with struct ('<IHHIIQ': userWord, version,
reserved, code, length, userValue), independently of the library.
A package SPEC is "userWord,version,reserved,code,length,userValue"; its
payload is payload(code, length). Commands (each answers one line):
  listen                   bind 127.0.0.1:0 and listen   -> PORT <n>
  accept                   accept one connection         -> ACCEPTED
  connect <port>           connect to 127.0.0.1:<port>   -> CONNECTED
  write SPEC[;SPEC...]     the packages in one send      -> WROTE <bytes>
  writepart <a> <b> SPEC[;SPEC...]  bytes [a, b) of them ("-" = to the end)
  read <n>                 n packages                    -> one PACKAGE line each
  readall                  packages to the end           -> CODES ... / FRAMING ok|broken
  waitclose                until the other side closes   -> CLOSED
  close                    close the connection          -> CLOSED
  exit
"""
import socket
import struct
import sys

HEADER = struct.Struct('<IHHIIQ')


def payload(code, length):
    base = bytes((code + i * 31) & 0xFF for i in range(256))
    return (base * (length // 256 + 1))[:length]


def build(specs):
    out = b''
    for spec in specs.split(';'):
        user_word, version, reserved, code, length, user_value = (int(v, 0) for v in spec.split(','))
        out += HEADER.pack(user_word, version, reserved, code, length, user_value) + payload(code, length)
    return out


def recv_exact(conn, n):
    data = b''
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_package(conn):
    head = recv_exact(conn, HEADER.size)
    if head is None:
        return None
    user_word, version, reserved, code, length, user_value = HEADER.unpack(head)
    if version != 0x1203:
        return {'version': version, 'broken': True}
    body = recv_exact(conn, length)
    if body is None:
        return {'code': code, 'broken': True}
    return {'userWord': user_word, 'version': version, 'reserved': reserved, 'code': code,
            'length': length, 'userValue': user_value, 'payloadOk': body == payload(code, length)}


def say(text):
    sys.stdout.write(text + '\n')
    sys.stdout.flush()


def main():
    listener = None
    conn = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        if cmd == 'listen':
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(('127.0.0.1', 0))
            listener.listen(5)
            say('PORT %d' % listener.getsockname()[1])
        elif cmd == 'accept':
            conn, _ = listener.accept()
            say('ACCEPTED')
        elif cmd == 'connect':
            conn = socket.create_connection(('127.0.0.1', int(words[1])))
            say('CONNECTED')
        elif cmd == 'write':
            data = build(words[1])
            conn.sendall(data)
            say('WROTE %d' % len(data))
        elif cmd == 'writepart':
            data = build(words[3])
            end = len(data) if words[2] == '-' else int(words[2])
            conn.sendall(data[int(words[1]):end])
            say('WROTE %d' % (end - int(words[1])))
        elif cmd == 'read':
            for _ in range(int(words[1])):
                p = read_package(conn)
                if p is None or p.get('broken'):
                    say('PACKAGE broken')
                else:
                    say('PACKAGE userWord=%(userWord)d version=%(version)d reserved=%(reserved)d code=%(code)d '
                        'length=%(length)d userValue=%(userValue)d payloadOk=%(payloadOk)s' % p)
        elif cmd == 'readall':
            codes = []
            framing = 'ok'
            while True:
                package = read_package(conn)
                if package is None:
                    break
                if package.get('broken') or not package['payloadOk']:
                    framing = 'broken'
                    break
                codes.append(str(package['code']))
            say('CODES ' + ' '.join(codes))
            say('FRAMING ' + framing)
        elif cmd == 'waitclose':
            try:
                while conn.recv(65536):
                    pass
            except ConnectionResetError:
                pass
            say('CLOSED')
        elif cmd == 'close':
            conn.close()
            conn = None
            say('CLOSED')
        elif cmd == 'exit':
            break


if __name__ == '__main__':
    main()
