#!/usr/bin/env python3
"""Local stand-in for the agency's back end, for the tests and for trying the client.

    python3 backend.py --port 0 [--host 127.0.0.1] [--quiet] [--no-sample] [--watch-stdin]

prints "LISTENING <port>" as its first line and serves until killed (or, with
--watch-stdin, until its standard input closes). Sign-in codes are printed as
"Sign-in code for <email>: <code>".

Besides every REST endpoint of the client (in-memory data, changed by POST,
PATCH and DELETE), it offers hooks for tests under /__test/ (no token, JSON in
and out):

  POST /__test/reset            {"sample": bool?}  fresh data; forgets requests, scripts, codes,
                                streams and refusals; releases hanging replies
  POST /__test/script           {"method","path","status","body"|"bodyBase64","contentType",
                                 "delayMs","hang","drop","times","trickleMs"}  queue a reply (FIFO per route;
                                 times 0 answers until reset)
  GET  /__test/scripts          the replies still queued
  GET  /__test/requests         every /api/ request so far, oldest first, each with the serial
                                number of the connection it came on ("connection") and, once its
                                whole reply went out, when that was ("repliedAt"; null before, and
                                for a reply held, dropped or cut short)
  GET  /__test/other-requests   the same for every other path (media files and anything else)
  DELETE /__test/requests       forget both
  GET  /__test/login-code?email=...   {"code"}
  POST /__test/token            {"email"} -> {"token"}
  POST /__test/stream/send      {"event","data","id"?}  one event to every open stream
  POST /__test/stream/raw       {"text"} or {"base64"}  raw bytes to every open stream
  POST /__test/stream/end       {"abort": bool?, "reset": bool?, "partialBase64": str?}  end every
                                open stream with its last chunk, or cut it without one (abort):
                                closed (FIN) or reset (RST), after the start of a chunk (partial)
  POST /__test/stream/refuse    {"status","times","location"?}  refuse the next stream requests
                                (location: sent as the refusal's Location header)
  GET  /__test/stream/connections    {"open","total","attempts","lastSince","lastHadSince"}
  POST /__test/seed             {"collection","rows":[...],"replace": bool?}  append rows as given to
                                a collection of the in-memory data (replace: empty it first)
  GET  /__test/data?collection=...   the rows of a collection
  POST /__test/hostile, /__test/stream/endless, /__test/stream/interim   hostile replies (see
       backend_hostile)
  POST /__test/media/generate   {"count","width","height","replace"?}  generated images in the media
                                library (see backend_media_sample)
"""

from __future__ import annotations

import argparse
import base64
import datetime
import functools
import hashlib
import itertools
import json
import os
import queue
import secrets
import select
import signal
import socket
import struct
import sys
import threading
import time
import traceback
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backend_data  # noqa: E402
import backend_sessions  # noqa: E402
from backend_core import ROUTES, ApiError, Ctx, find_or_none, is_admin, iso, next_id, parse_time  # noqa: E402
from backend_core import ticket_visible  # noqa: E402
import backend_api  # noqa: E402,F401  (the imports register the endpoints)
import backend_work  # noqa: E402,F401
import backend_records  # noqa: E402,F401
import backend_hostile  # noqa: E402
import backend_media_sample  # noqa: E402

STREAM_PATH = "/api/comment-feed/stream"
MAX_BODY = 32 * 1024 * 1024
MAX_RECORDED = 20000   # an interactive session runs for hours; keep the newest requests
_END, _ABORT = object(), object()


def _parse_query(raw: str) -> list[list[str]]:
    pairs = []
    for part in raw.split("&") if raw else []:
        if part:
            key, _, value = part.partition("=")
            pairs.append([unquote(key), unquote(value)])
    return pairs


def sse_event(event: str | None, data: str, ident=None) -> bytes:
    lines = [] if ident is None else [f"id: {ident}"]
    if event:
        lines.append(f"event: {event}")
    lines += [f"data: {line}" for line in str(data).split("\n")]
    return ("\n".join(lines) + "\n\n").encode("utf-8")


@functools.lru_cache(maxsize=64)
def png_image(width: int, height: int, seed: str) -> bytes:
    """A small striped PNG whose colour follows the seed."""
    digest = hashlib.sha256(seed.encode()).digest()
    light = bytes(digest[:3])
    dark = bytes(c * 3 // 5 for c in light)
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += light if ((x + y) // 16) % 2 else dark

    def chunk(tag: bytes, payload: bytes) -> bytes:
        return (struct.pack(">I", len(payload)) + tag + payload
                + struct.pack(">I", zlib.crc32(tag + payload) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


class StreamCut:
    """Ends a stream as a lost connection does: no last chunk. `partial` goes out first as the
    start of a chunk that announces more than it holds; `reset` aborts the connection (RST)
    instead of closing it (FIN)."""

    def __init__(self, partial: bytes = b"", reset: bool = False) -> None:
        self.partial, self.reset = partial, reset

    def cut(self, handler) -> None:
        handler.close_connection = True
        sock = handler.connection
        try:
            if self.partial:
                handler.wfile.write(b"%x\r\n" % (len(self.partial) + 16) + self.partial)
                handler.wfile.flush()
            if self.reset:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                sock.close()  # the descriptor goes once the handler's files are closed: a reset
            else:
                sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # the client is gone already


class StreamConn:
    def __init__(self, user_id: int) -> None:
        self.user_id = user_id
        self.queue: queue.Queue = queue.Queue()


class State:
    """Everything the peer keeps; one lock guards it all."""

    def __init__(self, sample: bool, quiet: bool) -> None:
        self.lock = threading.RLock()
        self.sample, self.quiet = sample, quiet
        self.data = backend_data.fresh(sample)
        self.requests: list[dict] = []
        self.other_requests: list[dict] = []  # outside /api/: media files and any other path
        self.scripts: dict[tuple[str, str], list[dict]] = {}
        self.codes: dict[str, dict] = {}
        self.last_codes: dict[str, str] = {}
        self.tokens: dict[str, int] = {}
        self.sessions_file: str | None = None  # where issued sessions outlive the peer
        self.streams: set[StreamConn] = set()
        self.refusal: dict | None = None
        self.stream_total = self.stream_attempts = 0
        self.last_since: str | None = None
        self.last_had_since = False
        self.release = threading.Event()
        self.closing = False
        self._say_lock = threading.Lock()

    # -- used by the endpoints ------------------------------------------------------------
    def say(self, line: str) -> None:
        with self._say_lock:
            try:
                print(line, flush=True)
            except (OSError, ValueError):
                pass

    def new_id(self, coll: str) -> int:
        return next_id(self.data, coll)

    def issue_token(self, user_id: int) -> str:
        token = "vg_" + secrets.token_urlsafe(24)
        self.tokens[token] = user_id
        backend_sessions.save(self.sessions_file, self.tokens)
        return token

    def user_for(self, authorization: str | None) -> dict | None:
        scheme, _, token = (authorization or "").partition(" ")
        if scheme.lower() != "bearer" or not token.strip():
            return None
        uid = self.tokens.get(token.strip())
        return find_or_none(self.data, "users", uid) if uid is not None else None

    def comment_event(self, comment: dict, ticket: dict) -> bytes:
        user = find_or_none(self.data, "users", comment["userId"])
        author = (user and (user["name"] or user["email"])) or comment.get("author") or "Qualcuno"
        snippet = comment["body"] if len(comment["body"]) <= 140 else comment["body"][:139] + "…"
        data = {"commentId": comment["id"], "ticketId": ticket["id"], "ticketTitle": ticket["title"],
                "author": author, "snippet": snippet, "createdAt": comment["createdAt"]}
        return sse_event("comment", json.dumps(data, ensure_ascii=False), comment["id"])

    def announce_comment(self, comment: dict, ticket: dict) -> None:
        """Pushes a new comment to the open streams of everyone who sees the ticket but its writer."""
        payload = self.comment_event(comment, ticket)
        for conn in list(self.streams):
            user = find_or_none(self.data, "users", conn.user_id)
            if conn.user_id != comment["userId"] and ticket_visible(user, ticket):
                conn.queue.put(payload)

    def backlog(self, since: str | None, user: dict) -> list[bytes]:
        if not since:
            return []
        try:
            moment = parse_time(since)
        except ApiError:
            return []
        out = []
        for c in sorted(self.data["comments"], key=lambda c: c["createdAt"]):
            ticket = find_or_none(self.data, "tickets", c["ticketId"])
            if (ticket and c["userId"] != user["id"] and ticket_visible(user, ticket)
                    and parse_time(c["createdAt"]) > moment):
                out.append(self.comment_event(c, ticket))
        return out

    # -- test hooks ------------------------------------------------------------------------
    def end_streams(self, how) -> int:
        count = len(self.streams)
        for conn in self.streams:
            conn.queue.put(how)
        self.streams.clear()
        return count

    def reset(self, sample: bool | None) -> None:
        if sample is not None:
            self.sample = bool(sample)
        self.data = backend_data.fresh(self.sample)
        self.requests.clear()
        self.other_requests.clear()
        self.scripts.clear()
        self.codes.clear()
        self.last_codes.clear()
        self.refusal = None
        self.interim_streams = 0
        self.stream_total = self.stream_attempts = 0
        self.last_since, self.last_had_since = None, False
        self.end_streams(_END)
        old, self.release = self.release, threading.Event()
        old.set()

    def add_script(self, spec: dict) -> dict:
        method, path = spec.get("method", "GET"), spec.get("path")
        if not isinstance(method, str) or not isinstance(path, str) or not path.startswith("/"):
            raise ApiError(400, "method and path are required")
        try:
            body = (base64.b64decode(spec["bodyBase64"], validate=True) if spec.get("bodyBase64") is not None
                    else str(spec.get("body", "")).encode("utf-8"))
            script = {"method": method.upper(), "path": path.split("?", 1)[0],
                      "status": int(spec.get("status", 200)), "body": body,
                      "contentType": str(spec.get("contentType", "application/json")),
                      "delayMs": max(0, int(spec.get("delayMs", 0))), "hang": bool(spec.get("hang", False)),
                      "drop": bool(spec.get("drop", False)), "times": max(0, int(spec.get("times", 1))),
                      "trickleMs": max(0, int(spec.get("trickleMs", 0)))}
        except (TypeError, ValueError):
            raise ApiError(400, "Invalid script") from None
        if not 100 <= script["status"] <= 999:
            raise ApiError(400, "Invalid status")
        self.scripts.setdefault((script["method"], script["path"]), []).append(script)
        return script

    def take_script(self, method: str, path: str, raw_path: str) -> dict | None:
        for key in ((method, path), (method, raw_path)):
            queued = self.scripts.get(key)
            if queued:
                script = queued[0]
                if script["times"] > 0:
                    script["times"] -= 1
                    if script["times"] == 0:
                        queued.pop(0)
                return dict(script, release=self.release)
        return None


_CONNECTION_SERIALS = itertools.count(1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VelgrunBackendPeer/1.0"
    disable_nagle_algorithm = True  # else each answer's body waits ~40 ms for the head's ACK

    def version_string(self) -> str:
        return self.server_version

    def setup(self) -> None:
        super().setup()
        # Which connection a request came on: a test tells a kept-alive connection from a fresh one.
        self.connection_serial = next(_CONNECTION_SERIALS)

    @property
    def state(self) -> State:
        return self.server.state

    def log_message(self, fmt, *args) -> None:
        if not self.state.quiet:
            sys.stderr.write("backend: %s\n" % (fmt % args))

    def do_GET(self) -> None:
        try:
            self._handle()
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError, socket.timeout):
            self.close_connection = True

    do_POST = do_PUT = do_PATCH = do_DELETE = do_OPTIONS = do_GET

    # -- plumbing -----------------------------------------------------------------------------
    def _read_body(self) -> bytes | None:
        length = MAX_BODY + 1
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
                if len(data) > MAX_BODY:
                    break
        else:
            try:
                length = int(self.headers.get("Content-Length") or 0)
            except ValueError:
                length = -1
            if 0 <= length <= MAX_BODY:
                return self.rfile.read(length) if length else b""
        self.close_connection = True
        self._send_json(413 if length > MAX_BODY else 400, {"error": "Bad request body"})
        return None

    def _send(self, status: int, body: bytes, content_type: str | None = "application/json",
              headers: tuple = ()) -> None:
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _send_json(self, status: int, value) -> None:
        self._send(status, json.dumps(value, ensure_ascii=False).encode("utf-8"))

    def _client_gone(self) -> bool:
        try:
            readable, _, _ = select.select([self.connection], [], [], 0)
            return bool(readable) and self.connection.recv(1, socket.MSG_PEEK) == b""
        except (OSError, ValueError):
            return True

    def _wait(self, release: threading.Event, seconds: float | None) -> bool:
        """Waits until the time is up (False) or the reply was released by a reset,
        a shutdown or the client hanging up (True)."""
        deadline = None if seconds is None else time.monotonic() + seconds
        while True:
            step = 0.1 if deadline is None else min(0.1, deadline - time.monotonic())
            if step <= 0:
                return False
            if release.wait(step) or self.state.closing or self._client_gone():
                return True

    @property
    def base_url(self) -> str:
        host, port = self.server.server_address[:2]
        return f"http://[{host}]:{port}" if ":" in host else f"http://{host}:{port}"

    # -- dispatch -----------------------------------------------------------------------------
    def _handle(self) -> None:
        target = self.path
        if target.startswith(("http://", "https://")):
            parts = urlsplit(target)
            target = parts.path + ("?" + parts.query if "?" in target else "")
        raw_path, has_query, raw_query = target.partition("?")
        path = unquote(raw_path)
        body = self._read_body()
        if body is None:
            return
        pairs = _parse_query(raw_query)
        st = self.state
        if path.startswith("/__test/"):
            return self._hook(path[len("/__test/"):], pairs, body)
        with st.lock:
            record = {
                "method": self.command, "path": path, "rawPath": raw_path, "rawQuery": raw_query,
                "hasQuery": bool(has_query), "query": pairs,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("utf-8", errors="replace"),
                "bodyBase64": base64.b64encode(body).decode("ascii"),
                "connection": self.connection_serial,
                "receivedAt": iso(datetime.datetime.now(datetime.timezone.utc)),
                "repliedAt": None}
            recorded = st.requests if path.startswith("/api/") else st.other_requests
            recorded.append(record)
            del recorded[:-MAX_RECORDED]
            script = st.take_script(self.command, path, raw_path)
        self._responded = False
        self._dispatch(script, path, pairs, body)
        # A test waiting for a late reply to reach the client learns here that it went out whole.
        if self._responded:
            with st.lock:
                record["repliedAt"] = iso(datetime.datetime.now(datetime.timezone.utc))

    def send_response(self, code, message=None) -> None:
        self._responded = True
        super().send_response(code, message)

    def _dispatch(self, script: dict | None, path: str, pairs: list, body: bytes) -> None:
        if script is not None:
            return self._scripted(script)
        if path.startswith("/media/") and self.command == "GET":
            return self._media(path[len("/media/"):], pairs)
        if path == STREAM_PATH and self.command == "GET":
            return self._stream(pairs)
        if path.startswith("/api/"):
            return self._api(path, pairs, body)
        self._send_json(404, {"error": "Not found"})

    def _scripted(self, script: dict) -> None:
        release = script["release"]
        if script["delayMs"] and self._wait(release, script["delayMs"] / 1000):
            self.close_connection = True
            return
        if script["hang"]:
            self._wait(release, None)
            self.close_connection = True
            return
        if script["drop"]:
            self.close_connection = True
            return
        if script.get("trickleMs"):
            return self._trickle(script, release)
        if script.get("hostile"):
            return backend_hostile.reply(self, script)
        self._send(script["status"], script["body"], script["contentType"] or None)

    def _trickle(self, script: dict, release: threading.Event) -> None:
        """Sends the body one byte at a time, trickleMs apart, until done or released."""
        self.send_response(script["status"])
        if script["contentType"]:
            self.send_header("Content-Type", script["contentType"])
        self.send_header("Content-Length", str(len(script["body"])))
        self.end_headers()
        self.wfile.flush()
        for i in range(len(script["body"])):
            if self._wait(release, script["trickleMs"] / 1000):
                self.close_connection = True
                self._responded = False  # cut short
                return
            self.wfile.write(script["body"][i:i + 1])
            self.wfile.flush()

    def _api(self, path: str, pairs: list, body: bytes) -> None:
        st = self.state
        ctx = None
        with st.lock:
            try:
                ctx = Ctx(st, self.command, path, pairs, body, self.base_url)
                status, value = self._call(ctx, path)
            except ApiError as err:
                status, value = err.status, {"error": err.message}
            except Exception:  # a fault of the peer itself: tell the test, keep serving
                traceback.print_exc(file=sys.stderr)
                status, value = 500, {"error": "Internal error"}
        for action in ctx.after if ctx else []:
            action()
        self._send_json(status, value)

    def _call(self, ctx: Ctx, path: str):
        allowed = False
        for r in ROUTES:
            match = r.regex.fullmatch(path)
            if not match:
                continue
            allowed = True
            if r.method != self.command:
                continue
            if r.auth:
                ctx.user = self.state.user_for(self.headers.get("Authorization"))
                if ctx.user is None:
                    raise ApiError(401, "Unauthorized")
                if r.staff and not is_admin(ctx.user):
                    raise ApiError(403, "Forbidden")
            result = r.func(ctx, **{k: int(v) for k, v in match.groupdict().items()})
            return result if isinstance(result, tuple) else (200, result)
        if allowed:
            raise ApiError(405, "Method not allowed")
        raise ApiError(404, "Not found")

    def _media(self, name: str, pairs: list) -> None:
        query = dict(pairs)
        if backend_media_sample.serve(self, name, query):
            return
        if name.lower().endswith(".png"):
            try:
                width = min(2000, max(1, int(query.get("w", 320))))
                height = min(2000, max(1, int(query.get("h", 200))))
            except ValueError:
                width, height = 320, 200
            return self._send(200, png_image(width, height, name), "image/png")
        if name.lower().endswith(".pdf"):
            pdf = (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                   b"2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n")
            return self._send(200, pdf, "application/pdf")
        if name.lower().endswith(".txt"):
            return self._send(200, f"File di esempio: {name}\n".encode("utf-8"), "text/plain; charset=utf-8")
        self._send_json(404, {"error": "Not found"})

    # -- the comment event stream ------------------------------------------------------------
    def _stream(self, pairs: list) -> None:
        st = self.state
        since = next((v for k, v in pairs if k == "since"), None)
        with st.lock:
            st.stream_attempts += 1
            st.last_since, st.last_had_since = since, since is not None
            interim = backend_hostile.take_interim(st)
        if interim:
            return backend_hostile.endless_interim(self)
        with st.lock:
            refused = location = None
            if st.refusal and st.refusal["times"] > 0:
                refused, location = st.refusal["status"], st.refusal.get("location")
                st.refusal["times"] -= 1
            user = st.user_for(self.headers.get("Authorization"))
            conn = None
            if refused is None and user is not None:
                conn = StreamConn(user["id"])
                st.streams.add(conn)
                st.stream_total += 1
                first = [sse_event("ready", json.dumps({"now": iso(datetime.datetime.now(datetime.timezone.utc))}))] + st.backlog(since, user)
        if refused is not None:
            body = json.dumps({"error": "Unauthorized" if refused == 401 else "Stream refused"}).encode("utf-8")
            return self._send(refused, body, headers=(("Location", location),) if location else ())
        if conn is None:
            return self._send_json(401, {"error": "Unauthorized"})
        self.close_connection = True
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            for chunk in first:
                self._chunk(chunk)
            while True:
                try:
                    item = conn.queue.get(timeout=0.1)
                except queue.Empty:
                    if st.closing or self._client_gone():
                        return
                    continue
                if item is _ABORT or isinstance(item, StreamCut):
                    return (item if isinstance(item, StreamCut) else StreamCut()).cut(self)
                if item is _END:
                    self.wfile.write(b"0\r\n\r\n")
                    return
                if callable(item):  # a writer of its own (backend_hostile)
                    return item(self)
                self._chunk(item)
        finally:
            with st.lock:
                st.streams.discard(conn)

    def _chunk(self, data: bytes) -> None:
        if data:
            self.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")

    # -- test hooks ---------------------------------------------------------------------------
    def _hook(self, name: str, pairs: list, raw: bytes) -> None:
        st = self.state
        try:
            body = json.loads(raw.decode("utf-8")) if raw.strip() else {}
            if not isinstance(body, dict):
                raise ValueError
        except ValueError:
            return self._send_json(400, {"error": "Expected a JSON object"})
        key = (self.command, name)
        try:
            with st.lock:
                result = self._hook_locked(key, dict(pairs), body)
        except ApiError as err:
            return self._send_json(err.status, {"error": err.message})
        self._send_json(200, result)

    def _hook_locked(self, key: tuple, query: dict, body: dict):
        st = self.state
        if key == ("POST", "reset"):
            st.reset(body.get("sample"))
            return {"ok": True}
        if key == ("POST", "script"):
            script = st.add_script(body)
            return {"ok": True, "method": script["method"], "path": script["path"]}
        if key == ("GET", "scripts"):
            return [dict({k: v for k, v in s.items() if k != "body"},
                         bodyBase64=base64.b64encode(s["body"]).decode()) for q in st.scripts.values() for s in q]
        if key == ("GET", "requests"):
            return st.requests
        if key == ("GET", "other-requests"):
            return st.other_requests
        if key == ("DELETE", "requests"):
            st.requests.clear()
            st.other_requests.clear()
            return {"ok": True}
        if key == ("GET", "login-code"):
            code = st.last_codes.get((query.get("email") or "").strip().lower())
            if code is None:
                raise ApiError(404, "No code for this address")
            return {"code": code}
        if key == ("POST", "token"):
            email = str(body.get("email", "")).strip().lower()
            user = next((u for u in st.data["users"] if u["email"].lower() == email), None)
            if user is None:
                raise ApiError(404, "User not found")
            return {"token": st.issue_token(user["id"]), "user": {k: user[k] for k in
                                                                    ("id", "email", "name", "role", "tenantId")}}
        if key == ("POST", "stream/send"):
            data = body.get("data", "")
            if not isinstance(data, str):
                data = json.dumps(data, ensure_ascii=False)
            payload = sse_event(body.get("event"), data, body.get("id"))
            return {"delivered": self._push(payload)}
        if key == ("POST", "stream/raw"):
            try:
                payload = (base64.b64decode(body["base64"]) if "base64" in body
                           else str(body.get("text", "")).encode("utf-8"))
            except ValueError:
                raise ApiError(400, "Invalid base64") from None
            return {"delivered": self._push(payload)}
        if key == ("POST", "stream/end"):
            if not body.get("abort"):
                return {"ended": st.end_streams(_END)}
            try:
                partial = base64.b64decode(body["partialBase64"]) if "partialBase64" in body else b""
            except ValueError:
                raise ApiError(400, "Invalid base64") from None
            return {"ended": st.end_streams(StreamCut(partial, bool(body.get("reset"))))}
        if key == ("POST", "stream/refuse"):
            try:
                st.refusal = {"status": int(body.get("status", 401)), "times": int(body.get("times", 1)),
                              "location": str(body["location"]) if body.get("location") else None}
            except (TypeError, ValueError):
                raise ApiError(400, "Invalid refusal") from None
            return {"ok": True}
        if key == ("POST", "seed"):
            name, rows = body.get("collection"), body.get("rows", [])
            if not isinstance(name, str) or not name or not isinstance(rows, list):
                raise ApiError(400, "Expected a collection name and a list of rows")
            coll = st.data.setdefault(name, [])
            if not isinstance(coll, list):
                raise ApiError(400, "Not a list collection")
            if body.get("replace"):
                coll.clear()
            coll.extend(rows)
            return {"ok": True, "count": len(coll)}
        if key == ("GET", "data"):
            coll = st.data.get(query.get("collection") or "")
            if coll is None:
                raise ApiError(404, "No such collection")
            return coll
        if key == ("GET", "stream/connections"):
            return {"open": len(st.streams), "total": st.stream_total, "attempts": st.stream_attempts,
                    "lastSince": st.last_since, "lastHadSince": st.last_had_since}
        media = backend_media_sample.hook(st, key, body)
        if media is not None:
            return media
        hostile = backend_hostile.hook(st, key, body)
        if hostile is not None:
            return hostile
        raise ApiError(404, "Unknown test hook")

    def _push(self, payload: bytes) -> int:
        for conn in self.state.streams:
            conn.queue.put(payload)
        return len(self.state.streams)


class BackendServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address: tuple, state: State, handler=None) -> None:
        self.address_family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        super().__init__(address, handler or Handler)
        self.state = state

    def handle_error(self, request, client_address) -> None:
        # A client that leaves before its request line is read (a connection aborted as soon as
        # made) is no fault of the peer's.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError, ConnectionAbortedError)):
            return
        super().handle_error(request, client_address)

    @property
    def base_url(self) -> str:
        host, port = self.server_address[:2]
        return f"http://[{host}]:{port}" if ":" in host else f"http://{host}:{port}"

    def close(self) -> None:
        """Stops serving: ends every stream and releases every hanging reply."""
        with self.state.lock:
            self.state.closing = True
            self.state.end_streams(_ABORT)
            self.state.release.set()
        self.shutdown()
        self.server_close()


def serve(host: str = "127.0.0.1", port: int = 0, sample: bool = True, quiet: bool = True,
          sessions_file: str | None = None):
    """Starts the peer on a background thread; returns (server, thread). With `sessions_file`
    the sessions it issues are kept in that file and those kept there before stay valid."""
    state = State(sample, quiet)
    state.sessions_file = sessions_file
    state.tokens.update(backend_sessions.load(sessions_file))
    server = BackendServer((host, port), state)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                              name="backend-peer", daemon=True)
    thread.start()
    return server, thread


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Local stand-in for the Velgrun back end")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--quiet", action="store_true", help="no request log on stderr")
    parser.add_argument("--no-sample", action="store_true", help="start with users and tenants only")
    parser.add_argument("--watch-stdin", action="store_true", help="stop when standard input closes")
    args = parser.parse_args(argv)

    server, _ = serve(args.host, args.port, sample=not args.no_sample, quiet=args.quiet)
    return run_until_stopped(server, args.watch_stdin)


def run_until_stopped(server, watch_stdin: bool) -> int:
    """Says "LISTENING <port>" and serves until SIGTERM, Ctrl+C or (watch_stdin) the end of stdin."""
    print(f"LISTENING {server.server_address[1]}", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    if watch_stdin:
        def watch() -> None:
            try:
                while sys.stdin.buffer.read(4096):
                    pass
            except (OSError, ValueError):
                pass
            stop.set()
        threading.Thread(target=watch, daemon=True).start()
    try:
        while not stop.wait(0.1):
            pass
    except KeyboardInterrupt:
        pass
    server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
