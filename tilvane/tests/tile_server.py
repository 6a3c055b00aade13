"""A tile server for the map library's tests: serves the folder given as
the first argument on 127.0.0.1 (port chosen by the system), prints
"PORT <n>", then one line per request when it comes, "GET <path>
<User-Agent>", followed by "COOKIE <path> <Cookie>" when the request
carries cookies, and one when its answer is sent, "DONE <path>".

Options:
  --tls CERT KEY   speak https with this certificate chain and key
  --delay S        wait S seconds before each answer
  --no-length      send no Content-Length (the body ends with the connection)
  --moved BASE     answer requests below /moved/ with a redirect (301) to
                   BASE followed by the rest of the path; "{self}" in BASE
                   stands for this server's own base address
  --html-first     answer the first request of each path with an HTML page
                   and status 200, as a captive portal does
  --cookie         set a cookie with every answer
"""
import argparse
import functools
import http.server
import ssl
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument('root')
parser.add_argument('--tls', nargs=2)
parser.add_argument('--delay', type=float, default=0.0)
parser.add_argument('--moved')
parser.add_argument('--no-length', action='store_true')
parser.add_argument('--html-first', action='store_true')
parser.add_argument('--cookie', action='store_true')
args = parser.parse_args()

log_lock = threading.Lock()
seen = set()
seen_lock = threading.Lock()


def log(line):
    with log_lock:
        sys.stdout.write(line + '\n')
        sys.stdout.flush()


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        log('GET %s %s' % (self.path, self.headers.get('User-Agent', '')))
        if self.headers.get('Cookie') is not None:
            log('COOKIE %s %s' % (self.path, self.headers.get('Cookie')))
        time.sleep(args.delay)
        with seen_lock:
            first = self.path not in seen
            seen.add(self.path)
        if args.html_first and first:
            page = b'<html><body>Please log in to use this network.</body></html>'
            self.send_response(200)
            self.send_header('Content-Type', 'text/html')
            self.send_header('Content-Length', str(len(page)))
            self.end_headers()
            self.wfile.write(page)
        elif args.moved is not None and self.path.startswith('/moved/'):
            self.send_response(301)
            self.send_header('Location', args.moved.replace('{self}', self.server.base)
                             + self.path[len('/moved/'):])
            self.send_header('Content-Length', '0')
            self.end_headers()
        else:
            super().do_GET()
        log('DONE %s' % self.path)

    def end_headers(self):
        if args.cookie:
            super().send_header('Set-Cookie', 'session=%d; Path=/' % len(seen))
        super().end_headers()

    def send_header(self, keyword, value):
        if args.no_length and keyword.lower() == 'content-length':
            return
        super().send_header(keyword, value)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    context = None

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread, so a client that
        # refuses the certificate holds up no one.
        if self.context is not None:
            try:
                request = self.context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


server = Server(('127.0.0.1', 0), functools.partial(Handler, directory=args.root))
scheme = 'http'
if args.tls:
    server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.context.load_cert_chain(args.tls[0], args.tls[1])
    scheme = 'https'
server.base = '%s://127.0.0.1:%d/' % (scheme, server.server_address[1])
log('PORT %d' % server.server_address[1])
server.serve_forever()
