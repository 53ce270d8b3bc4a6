#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1 for a browser on this machine or, with
--host, on the local network for a phone. Prints the address; Ctrl-C stops it."""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.data': 'application/octet-stream',
                             '.js': 'text/javascript'})

    def end_headers(self):
        # A rebuilt game is picked up on reload.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def make_server(folder, host='127.0.0.1', port=0, handler=Handler):
    return http.server.ThreadingHTTPServer((host, port), functools.partial(handler, directory=folder))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--dir', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'web'),
                    help='folder to serve (default build/web)')
    ap.add_argument('--port', type=int, default=8080, help='port (default 8080; 0 picks a free one)')
    ap.add_argument('--host', default='127.0.0.1',
                    help='address to listen on (default 127.0.0.1; 0.0.0.0 lets a phone on the same network in)')
    a = ap.parse_args()
    folder = os.path.abspath(a.dir)
    if not os.path.isfile(os.path.join(folder, 'index.html')):
        sys.exit(f'web_serve: {folder} has no index.html: build the web preset first')
    server = make_server(folder, a.host, a.port)
    print(f'Serving {folder} at http://{a.host}:{server.server_address[1]}/ (Ctrl-C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
