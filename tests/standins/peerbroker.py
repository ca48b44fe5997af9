#!/usr/bin/env python3
"""Starts the local peers for test programs that cannot start them themselves (the Windows test
programs run under Wine, whose child processes' output never reaches the parent's pipe).

    python3 peerbroker.py --port-file FILE [--port 0]

listens on 127.0.0.1 and writes its port to FILE once it accepts connections. A test program
connects and sends one line of JSON, {"args": ["backend.py", "--port", "0", ...]}: the script (a
file of this folder) and its arguments. The broker starts it with this folder's Python and
answers with one line of JSON, {"line": <the peer's first line of output>, "pid": <its process
id>}, or {"error": "..."}. The peer lives as long as that connection: when the test program closes
it (or dies), the peer's standard input is closed, and it is terminated if it does not end by
itself; when the peer ends first, the connection is closed.
"""

from __future__ import annotations

import argparse
import json
import os
import socket
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
START_TIMEOUT_S = 60
REQUEST_LIMIT = 64 * 1024


def _send(conn: socket.socket, obj: dict) -> None:
    conn.sendall((json.dumps(obj) + "\n").encode("utf-8"))


def _read_request(conn: socket.socket) -> dict:
    data = b""
    conn.settimeout(START_TIMEOUT_S)
    while b"\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            raise ValueError("connection closed before the request")
        data += chunk
        if len(data) > REQUEST_LIMIT:
            raise ValueError("request too long")
    conn.settimeout(None)
    request = json.loads(data.split(b"\n", 1)[0].decode("utf-8"))
    if not isinstance(request, dict):
        raise ValueError("request is not an object")
    return request


def _script_path(args: list) -> str:
    if not args or not all(isinstance(a, str) for a in args):
        raise ValueError("args must be a non-empty list of strings")
    name = args[0]
    if os.path.basename(name) != name or not name.endswith(".py"):
        raise ValueError(f"not a script of this folder: {name!r}")
    path = os.path.join(HERE, name)
    if not os.path.isfile(path):
        raise ValueError(f"no such script: {name!r}")
    return path


def _stop(peer: subprocess.Popen) -> None:
    try:
        peer.stdin.close()
    except OSError:
        pass
    try:
        peer.wait(3)
        return
    except subprocess.TimeoutExpired:
        pass
    peer.terminate()
    try:
        peer.wait(2)
    except subprocess.TimeoutExpired:
        peer.kill()
        peer.wait()


def _serve_one(conn: socket.socket) -> None:
    peer = None
    try:
        try:
            request = _read_request(conn)
            args = request.get("args")
            path = _script_path(args)
        except (ValueError, OSError, UnicodeDecodeError) as err:
            _send(conn, {"error": str(err)})
            return
        peer = subprocess.Popen([sys.executable, path, *args[1:]], cwd=HERE, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=None)
        line = peer.stdout.readline().decode("utf-8", "replace").strip()
        _send(conn, {"line": line, "pid": peer.pid})

        # Later lines (the sign-in codes) are not needed: read and drop them, so the pipe never
        # fills up; the end of the output is the end of the peer.
        def drain() -> None:
            for _ in peer.stdout:
                pass
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

        threading.Thread(target=drain, daemon=True).start()
        while True:
            try:
                chunk = conn.recv(4096)
            except OSError:
                break
            if not chunk:
                break
    except OSError:
        pass
    finally:
        if peer is not None:
            _stop(peer)
        conn.close()


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Starts local peers on behalf of test programs")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args(argv)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(128)
    temp = args.port_file + ".tmp"
    with open(temp, "w", encoding="ascii") as f:
        f.write(f"{server.getsockname()[1]}\n")
    os.replace(temp, args.port_file)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=_serve_one, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
