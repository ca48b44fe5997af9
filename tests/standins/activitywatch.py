#!/usr/bin/env python3
"""A local ActivityWatch server (REST API v0) for the tests and for trying the client.

Answers the buckets and events endpoints as a real ActivityWatch server does, keeps
everything in memory, and offers hooks under /__test/ with which a test fills buckets,
scripts failures, delays, hangs and slow answers, and reads back the requests it received.

    python3 activitywatch.py --port 0 [--sample-hours 4] [--no-sample] [--quiet]

prints "LISTENING <port>" as its first line once it accepts connections.
Python 3 standard library only.
"""

import argparse
import bisect
import json
import random
import re
import socket
import sys
import threading
import time
from collections import deque
from datetime import datetime, timedelta, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, unquote

VERSION = "v0.13.2"
EPOCH = datetime(1970, 1, 1, tzinfo=timezone.utc)

# ---------------------------------------------------------------- times

_ISO_RE = re.compile(
    r"^(\d{4})-(\d{2})-(\d{2})"
    r"(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?"
    r"\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$")


def parse_iso(text):
    """ISO-8601 text -> microseconds since the epoch (UTC). No offset means UTC."""
    if not isinstance(text, str):
        raise ValueError("not a text")
    m = _ISO_RE.match(text.strip())
    if not m:
        raise ValueError("not an ISO-8601 time: %r" % text)
    y, mo, d, h, mi, s, frac, off = m.groups()
    dt = datetime(int(y), int(mo), int(d), int(h or 0), int(mi or 0), int(s or 0),
                  tzinfo=timezone.utc)
    us = int(((frac or "") + "000000")[:6])
    delta = 0
    if off and off not in ("Z", "z"):
        sign = -1 if off[0] == "-" else 1
        digits = off[1:].replace(":", "")
        delta = sign * (int(digits[:2]) * 3600 + int(digits[2:4] or 0) * 60)
    return (int((dt - EPOCH).total_seconds()) - delta) * 1_000_000 + us


def format_iso(us):
    """Microseconds since the epoch -> "2026-12-15T10:11:12.123456+00:00"."""
    return (EPOCH + timedelta(microseconds=us)).isoformat(timespec="microseconds")


def now_us():
    return int(time.time() * 1_000_000)


def dumps(obj):
    """JSON text as the server writes it: UTF-8 as is, but a lone surrogate (a title cut in the
    middle of an emoji) as its \\u escape, which is all that JSON can carry of it."""
    text = json.dumps(obj, ensure_ascii=False)
    if text.isascii():
        return text
    try:
        text.encode("utf-8")
    except UnicodeEncodeError:
        text = "".join(c if not 0xD800 <= ord(c) <= 0xDFFF else "\\u%04x" % ord(c) for c in text)
    return text


# ---------------------------------------------------------------- data

class Event:
    __slots__ = ("id", "start", "end", "duration", "data", "_json")

    def __init__(self, eid, start, duration, data):
        self.id = eid
        self.start = start
        self.duration = float(duration)
        self.end = start + max(0, round(self.duration * 1_000_000))
        self.data = data
        self._json = None

    def to_dict(self):
        return {"id": self.id, "timestamp": format_iso(self.start),
                "duration": self.duration, "data": self.data}

    def json_text(self):
        if self._json is None:
            self._json = dumps(self.to_dict())
        return self._json

    def cut_json_text(self, start, end):
        """The event seen through the window [start, end], as the server answers it."""
        s = self.start if start is None or self.start >= start else start
        e = self.end if end is None or self.end <= end else end
        if s == self.start and e == self.end:
            return self.json_text()
        return dumps({"id": self.id, "timestamp": format_iso(s),
                      "duration": max(0, e - s) / 1_000_000, "data": self.data})


class Bucket:
    def __init__(self, bid, btype, client, hostname, created=None):
        self.id = bid
        self.type = btype
        self.client = client
        self.hostname = hostname
        self.created = created if created is not None else now_us()
        self.events = []   # sorted by (start, id)
        self.starts = []   # the events' starts, for bisect
        self.by_id = {}    # id -> event
        self.max_len = 0   # the longest event, in microseconds

    def meta(self):
        last = max((e.end for e in self.events[-64:]), default=self.created)
        return {"id": self.id, "created": format_iso(self.created), "name": None,
                "type": self.type, "client": self.client, "hostname": self.hostname,
                "last_updated": format_iso(max(last, self.created)), "data": {}}

    def add(self, events):
        if not events:
            return
        for e in events:
            self.max_len = max(self.max_len, e.end - e.start)
            self.by_id[e.id] = e
        if len(events) < 32:
            for e in events:
                i = bisect.bisect_right(self.starts, e.start)
                self.starts.insert(i, e.start)
                self.events.insert(i, e)
        else:
            self.events.extend(events)
            self.events.sort(key=lambda ev: (ev.start, ev.id))
            self.starts = [e.start for e in self.events]

    def clear(self):
        self.events, self.starts, self.by_id, self.max_len = [], [], {}, 0

    def remove(self, eid):
        e = self.by_id.pop(eid)
        i = self.events.index(e)
        del self.events[i]
        del self.starts[i]

    def query(self, start, end, limit):
        """Events overlapping [start, end], newest first, cut to the window."""
        hi = len(self.starts) if end is None else bisect.bisect_right(self.starts, end)
        lo = 0 if start is None else bisect.bisect_left(self.starts, start - self.max_len)
        out = []
        for i in range(hi - 1, lo - 1, -1):
            e = self.events[i]
            if start is not None and e.end < start:
                continue
            if 0 <= limit <= len(out):
                break
            out.append(e.cut_json_text(start, end))
        return "[" + ", ".join(out) + "]"


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.buckets = {}          # insertion order is the listing order
        self.next_id = 1
        self.hooks = []            # dicts: kind, prefix, times, ...
        self.raw = {}              # bucket id -> deque of raw bodies
        self.requests = []
        self.hostname = socket.gethostname()
        self.device_id = "velgrun-standin-%s" % self.hostname

    # callers hold the lock
    def new_event(self, start, duration, data):
        e = Event(self.next_id, start, duration, data)
        self.next_id += 1
        return e

    def reset(self, keep_buckets=False):
        if keep_buckets:
            for b in self.buckets.values():
                b.clear()
        else:
            self.buckets = {}
        self.hooks = []
        self.raw = {}
        self.requests = []
        self.next_id = 1

    def take_hook(self, kind, path, raw_path, method):
        for h in self.hooks:
            if h["kind"] != kind:
                continue
            if h.get("method") and h["method"].upper() != method:
                continue
            if not (path.startswith(h["prefix"]) or raw_path.startswith(h["prefix"])):
                continue
            if h["times"] > 0:
                h["times"] -= 1
                if h["times"] == 0:
                    self.hooks.remove(h)
            return h
        return None


def event_from_json(state, obj):
    """An event object as clients post it -> Event. Raises ValueError on bad input."""
    if not isinstance(obj, dict):
        raise ValueError("an event must be an object")
    start = parse_iso(obj.get("timestamp"))
    duration = obj.get("duration", 0)
    if isinstance(duration, bool) or not isinstance(duration, (int, float)):
        raise ValueError("duration must be a number")
    data = obj.get("data", {})
    if not isinstance(data, dict):
        raise ValueError("data must be an object")
    return state.new_event(start, duration, data)


# ---------------------------------------------------------------- generated data

_GEN_APPS = [("Code.exe", "activitysync.cpp - velgrun - Visual Studio Code"),
             ("chrome.exe", "TCK-1042 Stampante ufficio non risponde - Google Chrome"),
             ("Teams.exe", "Chat | Progetto Rossi Srl | Microsoft Teams"),
             ("OUTLOOK.EXE", "Posta in arrivo - Outlook"),
             ("WindowsTerminal.exe", "PowerShell")]


def generate_events(state, count, start, step_us, dur, kind):
    out = []
    for i in range(count):
        if kind == "afk":
            data = {"status": "not-afk" if i % 2 == 0 else "afk"}
        elif kind == "web":
            data = {"url": "https://velgrun.com/tickets/%d" % (1000 + i % 500),
                    "title": "TCK-%d - Velgrun" % (1000 + i % 500),
                    "audible": False, "incognito": False, "tabCount": 1 + i % 9}
        else:
            app, title = _GEN_APPS[i % len(_GEN_APPS)]
            data = {"app": app, "title": "%s #%d" % (title, i)}
        out.append(state.new_event(start + i * step_us, dur, data))
    return out


# Plausible desktop activity: (weight, app, [(title, url or None, audible)]).
_SAMPLE = [
    (30, "Code.exe", [("activitysync.cpp - velgrun - Visual Studio Code", None, False),
                      ("ticketlist.cpp - velgrun - Visual Studio Code", None, False),
                      ("TCK-1042 note.md - supporto - Visual Studio Code", None, False),
                      ("README.md - gestionale-rossi - Visual Studio Code", None, False)]),
    (25, "chrome.exe", [
        ("TCK-1042 Stampante ufficio non risponde - Velgrun", "https://velgrun.com/tickets/1042", False),
        ("TCK-1051 Offerta rinnovo licenze - Velgrun", "https://velgrun.com/tickets/1051", False),
        ("Pull request #87 - velgrun/desktop - GitHub", "https://github.com/velgrun/desktop/pull/87", False),
        ("QNetworkAccessManager Class | Qt Network 6", "https://doc.qt.io/qt-6/qnetworkaccessmanager.html", False),
        ("Posta in arrivo - Gmail", "https://mail.google.com/mail/u/0/#inbox", False),
        ("Musica per concentrarsi - YouTube", "https://www.youtube.com/watch?v=velgrun", True)]),
    (15, "Teams.exe", [("Chat | Progetto Rossi Srl | Microsoft Teams", None, False),
                       ("Riunione: stand-up giornaliero | Microsoft Teams", None, False),
                       ("Canale Supporto | Velgrun | Microsoft Teams", None, False)]),
    (10, "OUTLOOK.EXE", [("Posta in arrivo - mario.bianchi@velgrun.com - Outlook", None, False),
                         ("RE: TCK-1051 Offerta rinnovo licenze - Messaggio (HTML)", None, False)]),
    (8, "WindowsTerminal.exe", [("PowerShell", None, False), ("ssh deploy@srv-rossi-01", None, False)]),
    (7, "EXCEL.EXE", [("Ore progetto Rossi dicembre.xlsx - Excel", None, False)]),
    (5, "explorer.exe", [("Documenti", None, False), ("Progetti", None, False)]),
]


def add_sample_edges(state, wins):
    """What real desktops leave in a window bucket and a reader easily gets wrong, placed in the
    middle of the sample: three events that share one start (a window switch recorded twice over
    while the window was still opening) and a title cut in the middle of an emoji, which leaves a
    lone surrogate that the server answers as a \\ud83d escape."""
    if len(wins) < 4:
        return
    middle = wins[len(wins) // 3]
    middle.data = dict(middle.data, title="Chat | Progetto Rossi Srl \U0001F389 ok \ud83d")
    at = wins[len(wins) // 3 + 1].start
    wins.append(state.new_event(at, 0.0, {"app": "explorer.exe", "title": "Progetti"}))
    wins.append(state.new_event(at, 0.75, {"app": "explorer.exe", "title": "Progetti"}))


def load_sample(state, hours=4.0, hostname=None, end=None, seed=5600):
    """A few hours of desktop activity ending at `end`: window, afk and web buckets."""
    host = hostname or state.hostname
    end = end if end is not None else now_us()
    begin = end - int(hours * 3600 * 1_000_000)
    rng = random.Random(seed)
    win = Bucket("aw-watcher-window_" + host, "currentwindow", "aw-watcher-window", host, begin)
    afk = Bucket("aw-watcher-afk_" + host, "afkstatus", "aw-watcher-afk", host, begin)
    web = Bucket("aw-watcher-web-chrome", "web.tab.current", "aw-client-web", host, begin)
    wins, afks, webs = [], [], []
    weights = [w for w, _, _ in _SAMPLE]
    t, active, last = begin, True, None
    while t < end:
        length = int(rng.uniform(15, 50) if active else rng.uniform(2, 12)) * 60_000_000
        length += rng.randrange(1_000_000)
        stop = min(end, t + length)
        afks.append(state.new_event(t, (stop - t) / 1e6, {"status": "not-afk" if active else "afk"}))
        if active:
            s = t
            while s < stop:
                pick = rng.choices(_SAMPLE, weights)[0]
                if pick is last and rng.random() < 0.7:
                    continue
                last = pick
                title, url, audible = rng.choice(pick[2])
                d = min(stop - s, int(min(900.0, max(4.0, rng.expovariate(1 / 150))) * 1_000_000)
                        + rng.randrange(1_000_000))
                wtitle = title + " - Google Chrome" if pick[1] == "chrome.exe" else title
                wins.append(state.new_event(s, d / 1e6, {"app": pick[1], "title": wtitle}))
                if url:
                    webs.append(state.new_event(s, d / 1e6, {
                        "url": url, "title": title, "audible": audible,
                        "incognito": False, "tabCount": rng.randint(3, 14)}))
                s += d
        elif rng.random() < 0.5:
            wins.append(state.new_event(t, (stop - t) / 1e6,
                                        {"app": "LockApp.exe", "title": "Windows Default Lock Screen"}))
        t, active = stop, not active
    add_sample_edges(state, wins)
    for b, evs in ((win, wins), (afk, afks), (web, webs)):
        b.add(evs)
        state.buckets[b.id] = b


# ---------------------------------------------------------------- HTTP

class Reply(Exception):
    def __init__(self, status, body):
        super().__init__(status)
        self.status = status
        self.body = body


def _message(status, text):
    return Reply(status, {"message": text})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The head and the body of an answer go out in separate writes: without this the body waits
    # for the client's delayed acknowledgement of the head, some 40 ms per request.
    disable_nagle_algorithm = True
    server_version = "aw-server-rust/" + VERSION

    def version_string(self):
        return self.server_version

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("activitywatch: %s\n" % (fmt % args))

    # -- plumbing
    def _send(self, status, body, content_type="application/json", slow=None):
        if isinstance(body, str):
            data = body.encode("utf-8")
        elif isinstance(body, bytes):
            data = body
        elif body is None:
            data = b""
        else:
            data = dumps(body).encode("utf-8")
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            whole = True
            if data and self.command != "HEAD":
                if slow:
                    whole = self._trickle(data, slow)
                else:
                    self.wfile.write(data)
            self.wfile.flush()
            # A test waiting for a late reply learns here that it went out whole.
            record = getattr(self, "_record", None)
            if whole and record is not None:
                with self.server.state.lock:
                    record["replied"] = True
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError):
            self.close_connection = True

    def _trickle(self, data, slow):
        """Writes the body a few bytes at a time, so that the answer never stalls but takes long;
        False when it was cut short."""
        step = max(1, slow["chunkBytes"])
        for i in range(0, len(data), step):
            self.wfile.write(data[i:i + step])
            self.wfile.flush()
            if self.server.release.wait(slow["intervalMs"] / 1000.0):
                self.close_connection = True
                return i + step >= len(data)
        return True

    def _read_body(self):
        try:
            n = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            n = 0
        return self.rfile.read(n) if n > 0 else b""

    def _json_body(self):
        raw = self.body
        if not raw.strip():
            return None
        try:
            return json.loads(raw.decode("utf-8"))
        except (ValueError, UnicodeDecodeError) as exc:
            raise _message(400, "Invalid JSON: %s" % exc)

    def do_GET(self):
        self._dispatch("GET")

    def do_POST(self):
        self._dispatch("POST")

    def do_DELETE(self):
        self._dispatch("DELETE")

    def do_PUT(self):
        self._dispatch("PUT")

    def _dispatch(self, method):
        self.body = self._read_body()   # read always, so a kept-alive line stays in step
        raw_path, _, raw_query = self.path.partition("?")
        path = unquote(raw_path)
        segs = [unquote(s) for s in raw_path.split("/")]
        query = parse_qsl(raw_query, keep_blank_values=True)
        st = self.server.state
        self._record = None
        try:
            if path.startswith("/__test/"):
                self._send(200, self._test_hook(method, path))
                return
            with st.lock:
                self._record = {"method": method, "path": path, "rawPath": raw_path,
                                "rawQuery": raw_query, "query": [[k, v] for k, v in query],
                                "replied": False}
                st.requests.append(self._record)
                delay = st.take_hook("delay", path, raw_path, method)
                hang = st.take_hook("hang", path, raw_path, method)
                fail = None if hang else st.take_hook("fail", path, raw_path, method)
                slow = None if hang else st.take_hook("slow", path, raw_path, method)
            if delay:
                time.sleep(delay["delayMs"] / 1000.0)
            if hang:
                self.server.release.wait()
                self.close_connection = True
                return
            if fail:
                self._send(fail["status"], fail["body"], slow=slow)
                return
            self._send(200, self._api(method, segs, dict(query)), slow=slow)
        except Reply as r:
            self._send(r.status, r.body)
        except Exception as exc:  # a fault of this peer: say so instead of dropping the line
            self._send(500, {"message": "%s: %s" % (type(exc).__name__, exc)})

    # -- the ActivityWatch API
    def _api(self, method, segs, q):
        st = self.server.state
        if segs[-1] == "" and len(segs) > 4:
            segs = segs[:-1]          # one trailing slash is the same path
        if len(segs) < 4 or segs[1] != "api" or segs[2] != "0":
            raise _message(404, "Not found")
        if segs[3] == "info" and len(segs) == 4 and method == "GET":
            return {"hostname": st.hostname, "version": VERSION, "testing": False,
                    "device_id": st.device_id}
        if segs[3] != "buckets":
            raise _message(404, "Not found")
        if len(segs) == 4:
            if method != "GET":
                raise _message(405, "Method not allowed")
            with st.lock:
                return "{" + ", ".join(json.dumps(k) + ": " + json.dumps(b.meta())
                                       for k, b in st.buckets.items()) + "}"
        bid = segs[4]
        if len(segs) == 5:
            return self._bucket(method, bid)
        if len(segs) == 6 and segs[5] == "events":
            return self._events(method, bid, q)
        if len(segs) == 6 and segs[5] == "heartbeat" and method == "POST":
            return self._heartbeat(bid, q)
        if len(segs) == 7 and segs[5] == "events" and segs[6] == "count" and method == "GET":
            start, end, _ = self._window(q)
            with st.lock:
                b = self._need(bid)
                return b.query(start, end, -1).count('"timestamp"')
        if len(segs) == 7 and segs[5] == "events":
            return self._event(method, bid, segs[6])
        raise _message(404, "Not found")

    def _heartbeat(self, bid, q):
        """Extends the newest event when it has the same data and the heartbeat falls within
        `pulsetime` seconds of its end; otherwise the heartbeat becomes a new event."""
        st = self.server.state
        try:
            pulse = round(float(q.get("pulsetime") or 0) * 1_000_000)
        except ValueError:
            raise _message(400, "Invalid pulsetime: %s" % q.get("pulsetime"))
        body = self._json_body()
        with st.lock:
            b = self._need(bid)
            try:
                beat = event_from_json(st, body)
            except ValueError as exc:
                raise _message(400, str(exc))
            last = b.events[-1] if b.events else None
            if last is not None and last.data == beat.data and last.start <= beat.start <= last.end + pulse:
                last.end = max(last.end, beat.end)
                last.duration = (last.end - last.start) / 1_000_000
                last._json = None
                b.max_len = max(b.max_len, last.end - last.start)
                return last.to_dict()
            b.add([beat])
            return beat.to_dict()

    def _event(self, method, bid, eid):
        """One event by its id, whole: not cut to any period."""
        st = self.server.state
        with st.lock:
            b = self._need(bid)
            e = b.by_id.get(int(eid)) if eid.isdigit() else None
            if e is None:
                raise _message(404, "No event with id %s in bucket %s" % (eid, bid))
            if method == "GET":
                return e.json_text()
            if method == "DELETE":
                b.remove(e.id)
                return None
        raise _message(405, "Method not allowed")

    def _need(self, bid):
        b = self.server.state.buckets.get(bid)
        if b is None:
            raise _message(404, "There's no bucket named %s" % bid)
        return b

    def _bucket(self, method, bid):
        st = self.server.state
        if method == "GET":
            with st.lock:
                return self._need(bid).meta()
        if method == "POST":
            body = self._json_body()
            if not isinstance(body, dict) or not isinstance(body.get("type"), str):
                raise _message(400, "A bucket needs a type")
            with st.lock:
                if bid in st.buckets:
                    raise Reply(304, None)
                st.buckets[bid] = Bucket(bid, body["type"], str(body.get("client", "unknown")),
                                         str(body.get("hostname", st.hostname)))
            return None
        if method == "DELETE":
            with st.lock:
                self._need(bid)
                del st.buckets[bid]
            return None
        raise _message(405, "Method not allowed")

    def _window(self, q):
        try:
            start = parse_iso(q["start"]) if q.get("start") else None
            end = parse_iso(q["end"]) if q.get("end") else None
        except ValueError as exc:
            raise _message(400, "Invalid time: %s" % exc)
        try:
            limit = int(q.get("limit") or -1)
        except ValueError:
            raise _message(400, "Invalid limit: %s" % q.get("limit"))
        return start, end, limit

    def _events(self, method, bid, q):
        st = self.server.state
        if method == "GET":
            with st.lock:
                raw = st.raw.get(bid)
                if raw:
                    body = raw.popleft()
                    if not raw:
                        del st.raw[bid]
                    return body
            start, end, limit = self._window(q)
            with st.lock:
                return self._need(bid).query(start, end, limit)
        if method == "POST":
            body = self._json_body()
            items = body if isinstance(body, list) else [body]
            with st.lock:
                b = self._need(bid)
                try:
                    events = [event_from_json(st, o) for o in items]
                except ValueError as exc:
                    raise _message(400, str(exc))
                b.add(events)
                return [e.to_dict() for e in events]
        raise _message(405, "Method not allowed")

    # -- hooks for the tests
    def _test_hook(self, method, path):
        st = self.server.state
        if path == "/__test/requests" and method == "GET":
            with st.lock:
                return list(st.requests)
        if method != "POST":
            raise _message(405, "Method not allowed")
        body = self._json_body() or {}
        if not isinstance(body, dict):
            raise _message(400, "The hook's body must be an object")
        with st.lock:
            if path == "/__test/reset":
                st.reset(bool(body.get("keepBuckets")))
                return {"ok": True}
            if path == "/__test/sample":
                load_sample(st, float(body.get("hours", 4)), body.get("hostname"))
                return {"ok": True}
            if path == "/__test/bucket":
                bid, btype = body.get("id"), body.get("type")
                if not isinstance(bid, str) or not isinstance(btype, str):
                    raise _message(400, "id and type are required")
                old = st.buckets.get(bid)
                b = Bucket(bid, btype, str(body.get("client") or btype),
                           str(body.get("hostname") or st.hostname))
                if old is not None:
                    b.created, b.events, b.starts, b.by_id, b.max_len = (
                        old.created, old.events, old.starts, old.by_id, old.max_len)
                st.buckets[bid] = b
                return b.meta()
            if path == "/__test/events":
                b = self._need(body.get("bucket"))
                gen = body.get("generate")
                try:
                    if isinstance(gen, dict):
                        events = generate_events(
                            st, int(gen.get("count", 0)), parse_iso(gen.get("start")),
                            round(float(gen.get("stepSec", 1)) * 1_000_000),
                            float(gen.get("durationSec", 1)), str(gen.get("kind", "window")))
                    elif isinstance(body.get("eventsText"), str):
                        # JSON text of the events, for what a JSON value cannot carry through
                        # the hook's own body unharmed (a lone surrogate escape).
                        listed = json.loads(body["eventsText"])
                        if not isinstance(listed, list):
                            raise ValueError("eventsText must be a JSON list")
                        events = [event_from_json(st, o) for o in listed]
                    else:
                        events = [event_from_json(st, o) for o in body.get("events") or []]
                except (ValueError, TypeError) as exc:
                    raise _message(400, str(exc))
                b.add(events)
                return {"count": len(events), "total": len(b.events)}
            if path == "/__test/raw-events":
                raw = body.get("body")
                if not isinstance(body.get("bucket"), str) or not isinstance(raw, str):
                    raise _message(400, "bucket and body are required texts")
                st.raw.setdefault(body["bucket"], deque()).append(raw)
                return {"ok": True}
            if path in ("/__test/delay", "/__test/fail", "/__test/hang", "/__test/slow"):
                kind = path[len("/__test/"):]
                hook = {"kind": kind, "prefix": str(body.get("path-prefix", "/")),
                        "times": int(body.get("times", 1)), "method": body.get("method")}
                if kind == "delay":
                    hook["delayMs"] = float(body.get("delayMs", 0))
                if kind == "slow":
                    hook["chunkBytes"] = int(body.get("chunkBytes", 1))
                    hook["intervalMs"] = float(body.get("intervalMs", 100))
                if kind == "fail":
                    hook["status"] = int(body.get("status", 500))
                    hook["body"] = str(body.get("body", ""))
                st.hooks.append(hook)
                return {"ok": True}
        raise _message(404, "No such hook: %s" % path)


class AwServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, quiet=True):
        super().__init__(address, Handler)
        self.state = State()
        self.quiet = quiet
        self.release = threading.Event()   # lets hanging replies go at shutdown

    def stop(self):
        self.release.set()
        self.shutdown()
        self.server_close()


def serve(host="127.0.0.1", port=0, sample=True, sample_hours=4.0, quiet=True, hostname=None):
    """Start the server on a background thread; gives (server, thread)."""
    server = AwServer((host, port), quiet=quiet)
    if hostname:
        server.state.hostname = hostname
    if sample:
        with server.state.lock:
            load_sample(server.state, sample_hours)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                              name="activitywatch", daemon=True)
    thread.start()
    return server, thread


def main(argv=None):
    p = argparse.ArgumentParser(description="Local ActivityWatch server for tests.")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=5600, help="0 picks a free port")
    p.add_argument("--sample-hours", type=float, default=4.0)
    p.add_argument("--no-sample", action="store_true", help="start with no buckets")
    p.add_argument("--hostname", default=None, help="host name of the sample buckets")
    p.add_argument("--quiet", action="store_true", help="no request log on stderr")
    p.add_argument("--exit-on-stdin-eof", action="store_true",
                   help="stop when standard input closes (the parent went away)")
    args = p.parse_args(argv)
    server, thread = serve(args.host, args.port, not args.no_sample, args.sample_hours,
                           args.quiet, args.hostname)
    print("LISTENING %d" % server.server_address[1], flush=True)
    try:
        if args.exit_on_stdin_eof:
            while sys.stdin.buffer.read(4096):
                pass
        else:
            while thread.is_alive():
                thread.join(1.0)
    except KeyboardInterrupt:
        pass
    server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
