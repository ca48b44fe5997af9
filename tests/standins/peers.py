#!/usr/bin/env python3
"""Runs the local peers with sample data, so the client can be tried without the real back end.

    python3 peers.py [--backend-port N] [--aw-port N] [--no-aw] [--site-port N] [--no-site]
                     [--host 127.0.0.1] [--verbose] [--sessions FILE]

prints "BACKEND http://127.0.0.1:N" and, when the ActivityWatch stand-in is available and
started, "ACTIVITYWATCH http://127.0.0.1:N", and "SITE http://127.0.0.1:N" for the public web site's
stand-in; then serves until it is interrupted or killed.
Port 0 (the default) picks a free port. Sign-in codes appear on this console as
"Sign-in code for <email>: <code>"; every sample account signs in that way, for example
admin@velgrun.test (staff) or customer@acme.test (customer of the tenant "acme"). With --sessions
the back end keeps the sessions it issues in FILE, so a client signed in before a restart of the
peers stays signed in.
"""

from __future__ import annotations

import argparse
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backend  # noqa: E402


def _url(server) -> str:
    host, port = server.server_address[:2]
    return f"http://[{host}]:{port}" if ":" in host else f"http://{host}:{port}"


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Local stand-ins of the Velgrun back end and ActivityWatch")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--backend-port", type=int, default=0)
    parser.add_argument("--aw-port", type=int, default=0)
    parser.add_argument("--no-aw", action="store_true", help="do not start the ActivityWatch stand-in")
    parser.add_argument("--site-port", type=int, default=0)
    parser.add_argument("--no-site", action="store_true", help="do not start the public web site's stand-in")
    parser.add_argument("--verbose", action="store_true", help="log every request on stderr")
    parser.add_argument("--sessions", metavar="FILE", help="keep the issued sessions in FILE across runs")
    args = parser.parse_args(argv)

    servers = []
    try:
        server, _ = backend.serve(args.host, args.backend_port, sample=True, quiet=not args.verbose,
                                  sessions_file=args.sessions)
    except OSError as err:
        print(f"Cannot start the back-end peer on port {args.backend_port}: {err}", file=sys.stderr)
        return 1
    servers.append(server)
    print(f"BACKEND {_url(server)}", flush=True)

    if not args.no_aw:
        try:
            import activitywatch
        except ImportError as err:
            print(f"ActivityWatch stand-in not available: {err}", file=sys.stderr, flush=True)
        else:
            try:
                aw_server, _ = activitywatch.serve(args.host, args.aw_port, sample=True,
                                                   quiet=not args.verbose)
            except OSError as err:
                print(f"Cannot start the ActivityWatch stand-in on port {args.aw_port}: {err}",
                      file=sys.stderr, flush=True)
            else:
                servers.append(aw_server)
                print(f"ACTIVITYWATCH {_url(aw_server)}", flush=True)

    if not args.no_site:
        import publicsite
        try:
            site_server, _ = publicsite.serve(args.host, args.site_port, sample=True, quiet=not args.verbose)
        except OSError as err:
            print(f"Cannot start the web site stand-in on port {args.site_port}: {err}", file=sys.stderr, flush=True)
        else:
            servers.append(site_server)
            print(f"SITE {_url(site_server)}", flush=True)

    print("Sign in as admin@velgrun.test (staff) or customer@acme.test (customer); "
          "the code appears here.", file=sys.stderr, flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    try:
        while not stop.wait(0.5):
            pass
    except KeyboardInterrupt:
        pass
    for server in servers:
        stopper = getattr(server, "close", None) or getattr(server, "stop", None)
        if callable(stopper):
            stopper()
        else:
            server.shutdown()
            server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
