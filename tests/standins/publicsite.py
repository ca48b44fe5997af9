#!/usr/bin/env python3
"""Local stand-in for the public web site's API, on the back-end peer's hook code.

    python3 publicsite.py --port 0 [--host 127.0.0.1] [--quiet] [--no-sample] [--watch-stdin]

prints "LISTENING <port>" and serves:

  GET  /api/blog?summary=1     the posts (summaries: no content)
  GET  /api/blog/<slug>        one post, or 404 {"error": "Articolo non trovato"}
  GET  /api/customers          the clients
  POST /api/contact            {"firstName","lastName","email","message"} -> 201, recorded
  GET  /media/<name>.png       a PNG (?w=&h=), <name>.svg an SVG, missing.png 404,
                               not-an-image.png a text

and the back-end peer's hooks under /__test/ (reset, script, requests, seed, data); the posts live
in the collection "posts", the clients in "customers", the submissions in "contacts".
"""

from __future__ import annotations

import argparse
import json
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backend  # noqa: E402
import publicsite_data as site_data  # noqa: E402


class SiteState(backend.State):
    def __init__(self, sample: bool, quiet: bool) -> None:
        super().__init__(sample, quiet)
        self.data = site_data.fresh(sample)

    def reset(self, sample: bool | None) -> None:
        super().reset(sample)
        self.data = site_data.fresh(self.sample)


def _absolute(value, base: str):
    if isinstance(value, str):
        if value.startswith("/media/"):
            return base + value
        return value.replace('src="/media/', f'src="{base}/media/')
    if isinstance(value, list):
        return [_absolute(v, base) for v in value]
    if isinstance(value, dict):
        return {k: _absolute(v, base) for k, v in value.items()}
    return value


class SiteHandler(backend.Handler):
    server_version = "VelgrunSitePeer/1.0"

    def log_message(self, fmt, *args) -> None:
        if not self.state.quiet:
            sys.stderr.write("site: %s\n" % (fmt % args))

    def _api(self, path: str, pairs: list, body: bytes) -> None:
        st = self.state
        base = self.base_url
        with st.lock:
            if path == "/api/blog" and self.command == "GET":
                summary = dict(pairs).get("summary") == "1"
                posts = [{k: v for k, v in p.items() if not (summary and k in ("contentIt", "contentEn"))}
                         for p in st.data["posts"]]
                return self._send_json(200, _absolute(posts, base))
            if path.startswith("/api/blog/") and self.command == "GET":
                slug = path[len("/api/blog/"):]
                post = next((p for p in st.data["posts"] if isinstance(p, dict) and p.get("slug") == slug), None)
                if post is None:
                    return self._send_json(404, {"error": "Articolo non trovato"})
                return self._send_json(200, _absolute(post, base))
            if path == "/api/customers" and self.command == "GET":
                return self._send_json(200, _absolute(st.data["customers"], base))
            if path == "/api/contact" and self.command == "POST":
                try:
                    value = json.loads(body.decode("utf-8"))
                except ValueError:
                    return self._send_json(400, {"error": "JSON non valido"})
                keys = ("firstName", "lastName", "email", "message")
                if not isinstance(value, dict) or any(not isinstance(value.get(k), str) or not value[k].strip()
                                                      for k in keys):
                    return self._send_json(422, {"error": "Campi mancanti"})
                st.data["contacts"].append(value)
                return self._send_json(201, {"ok": True})
        self._send_json(404, {"error": "Not found"})

    def _media(self, name: str, pairs: list) -> None:
        if name == "missing.png":
            return self._send_json(404, {"error": "Not found"})
        if name == "not-an-image.png":
            return self._send(200, b"this is not an image", "image/png")
        if name.lower().endswith(".svg"):
            return self._send(200, site_data.SVG_LOGO, "image/svg+xml")
        return super()._media(name, pairs)


def serve(host: str = "127.0.0.1", port: int = 0, sample: bool = True, quiet: bool = True):
    server = backend.BackendServer((host, port), SiteState(sample, quiet), SiteHandler)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                              name="site-peer", daemon=True)
    thread.start()
    return server, thread


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Local stand-in for the public web site's API")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--no-sample", action="store_true")
    parser.add_argument("--watch-stdin", action="store_true")
    args = parser.parse_args(argv)
    server, _ = serve(args.host, args.port, sample=not args.no_sample, quiet=args.quiet)
    return backend.run_until_stopped(server, args.watch_stdin)


if __name__ == "__main__":
    sys.exit(main())
