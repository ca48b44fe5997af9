#!/usr/bin/env python3
"""Serves one file as a text/event-stream at /stream on 127.0.0.1, for the parser benchmark.

    python3 serve.py FILE

prints "LISTENING <port>" and serves until killed. Every GET of /stream sends the whole file.
"""
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.path.split("?")[0] != "/stream":
            self.send_error(404)
            return
        size = os.path.getsize(self.server.file)
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        with open(self.server.file, "rb") as f:
            try:
                self.wfile.flush()
                self.connection.sendfile(f)
            except (BrokenPipeError, ConnectionResetError):
                pass

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.file = sys.argv[1]
    print(f"LISTENING {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
