#!/usr/bin/env python3
"""Stands in for the back end's activity upload in the benchmark: takes every
POST /api/activity/events, reads its body and answers {"ok": true} at once, so that the
figures of a pass are the client's own cost and the ActivityWatch peer's.

    python3 upload_sink.py [--port 0]

prints "LISTENING <port>" once it accepts connections; GET /stats gives the number of
uploads and bytes received. Python 3 standard library only.
"""

import argparse
import json
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Linux only: acknowledge each piece of a request body at once. The Qt client sends a large
# body in pieces with Nagle's algorithm on, so without this every upload waits for the
# delayed acknowledgement (some 40 ms) before its last piece goes out.
QUICKACK = getattr(socket, "TCP_QUICKACK", None)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):
        pass

    def _read_exact(self, n):
        parts = []
        while n > 0:
            if QUICKACK is not None:
                self.connection.setsockopt(socket.IPPROTO_TCP, QUICKACK, 1)
            chunk = self.rfile.read1(min(n, 1 << 16))
            if not chunk:
                break
            parts.append(chunk)
            n -= len(chunk)
        return b"".join(parts)

    def _answer(self, status, value):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        try:
            n = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            n = 0
        body = self._read_exact(n)
        if self.path.split("?", 1)[0] != "/api/activity/events":
            self._answer(404, {"error": "Not found"})
            return
        with self.server.lock:
            self.server.uploads += 1
            self.server.bytes += len(body)
        self._answer(200, {"ok": True})

    def do_GET(self):
        if self.path == "/stats":
            with self.server.lock:
                self._answer(200, {"uploads": self.server.uploads, "bytes": self.server.bytes})
            return
        self._answer(404, {"error": "Not found"})


class Sink(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address):
        super().__init__(address, Handler)
        self.lock = threading.Lock()
        self.uploads = 0
        self.bytes = 0


def main(argv=None):
    p = argparse.ArgumentParser(description="Upload sink for the activity benchmark")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    args = p.parse_args(argv)
    server = Sink((args.host, args.port))
    print("LISTENING %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
