"""An HTTP peer for the download tests: replies that a plain file server
does not give. Listens on 127.0.0.1 (port chosen by the system), prints
"PORT <n>", then for every connection "CONNECTION" and "REQUEST <json of the
request head>". The reply depends on the path:
  /chunked/<n>   200, chunked (extensions, a trailer), n bytes of pattern
  /slow          200 with Content-Length, the body in pieces 200 ms apart
  /empty         200, Content-Length: 0
  /crlf          200, a body holding CR LF CR LF
  /close10       HTTP/1.0 200, "Connection: close", no length, body to close
  /nolength11    HTTP/1.1 200, neither length nor chunked, connection kept open
  /nolength11close  HTTP/1.1 200, neither length nor chunked, body to close
  /gzip          200, Transfer-Encoding: gzip, chunked
  /truncated     200, Content-Length: 100, 50 bytes, then close
  /stall         200, Content-Length: 100, 10 bytes, then silence until the client closes
  /missing       404 with a body
  anything else  200 with the body "path <target>"
"""
import json
import socketserver
import sys
import threading
import time

LOCK = threading.Lock()


def say(text):
    with LOCK:
        sys.stdout.write(text + '\n')
        sys.stdout.flush()


def pattern(n):
    base = bytes((i * 7 + 3) & 0xFF for i in range(251))
    return (base * (n // 251 + 1))[:n]


def chunked(body):
    out = b''
    at = 0
    sizes = [1, 7, 300, 4096, 65536]
    i = 0
    while at < len(body):
        piece = body[at:at + sizes[i % len(sizes)]]
        out += b'%x;name=value\r\n' % len(piece) + piece + b'\r\n'
        at += len(piece)
        i += 1
    return out + b'0\r\nX-Trailer: done\r\n\r\n'


def head(status, fields):
    return (status + '\r\n' + ''.join(f + '\r\n' for f in fields) + '\r\n').encode()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        say('CONNECTION')
        data = b''
        while b'\r\n\r\n' not in data:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            data += chunk
        request = data.split(b'\r\n\r\n', 1)[0].decode('latin-1')
        say('REQUEST ' + json.dumps(request))
        target = request.split('\r\n', 1)[0].split(' ')[1]
        send = self.request.sendall
        if target.startswith('/chunked/'):
            send(head('HTTP/1.1 200 OK', ['Transfer-Encoding: chunked']) + chunked(pattern(int(target[9:]))))
        elif target == '/slow':
            body = pattern(5000)
            send(head('HTTP/1.1 200 OK', ['Content-Length: %d' % len(body)]))
            for at in range(0, len(body), 1000):
                time.sleep(0.2)
                send(body[at:at + 1000])
        elif target == '/empty':
            send(head('HTTP/1.1 200 OK', ['Content-Length: 0']))
        elif target == '/crlf':
            body = b'first\r\n\r\nsecond\r\n\r\n\r\nthird'
            send(head('HTTP/1.1 200 OK', ['Content-Length: %d' % len(body)]) + body)
        elif target == '/close10':
            send(head('HTTP/1.0 200 OK', ['Connection: close']) + pattern(70000))
        elif target == '/nolength11':
            send(head('HTTP/1.1 200 OK', []) + pattern(100))
            self.wait_for_close()
        elif target == '/nolength11close':
            send(head('HTTP/1.1 200 OK', ['Server: peer']) + pattern(70000))
        elif target == '/gzip':
            send(head('HTTP/1.1 200 OK', ['Transfer-Encoding: gzip, chunked']) + chunked(pattern(10)))
        elif target == '/truncated':
            send(head('HTTP/1.1 200 OK', ['Content-Length: 100']) + pattern(50))
        elif target == '/stall':
            send(head('HTTP/1.1 200 OK', ['Content-Length: 100']) + pattern(10))
            self.wait_for_close()
        elif target == '/missing':
            body = b'not here'
            send(head('HTTP/1.1 404 Not Found', ['Content-Length: %d' % len(body)]) + body)
        else:
            body = ('path ' + target).encode()
            send(head('HTTP/1.1 200 OK', ['Content-Length: %d' % len(body)]) + body)

    def wait_for_close(self):
        try:
            while self.request.recv(4096):
                pass
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


if __name__ == '__main__':
    with Server(('127.0.0.1', 0), Handler) as server:
        say('PORT %d' % server.server_address[1])
        server.serve_forever()
