"""A tile server for the map library's tests: serves the folder given as
the first argument over HTTP on 127.0.0.1 (port chosen by the system),
prints "PORT <n>", then one line per request: "GET <path> <User-Agent>"."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        sys.stdout.write('GET %s %s\n' % (self.path, self.headers.get('User-Agent', '')))
        sys.stdout.flush()
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                         functools.partial(Handler, directory=sys.argv[1]))
sys.stdout.write('PORT %d\n' % server.server_address[1])
sys.stdout.flush()
server.serve_forever()
