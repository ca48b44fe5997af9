"""Hostile replies of the back-end peer, for the hardening tests: bodies nested to a given
depth, bodies of a given size (with or without a length), redirections and an event-stream
line that never ends.

  POST /__test/hostile   {"method","path","kind",...,"status"?,"times"?}  queue a hostile reply
      kind "nested":   {"depth","prefix"?,"suffix"?,"open"?,"close"?}  body prefix + open*depth
                       + close*depth + suffix (open "[" and close "]" unless given)
      kind "size":     {"size","chunked"?}  a JSON object of about size bytes,
                       {"items":[{"id":0,"title":"..."},...]}; chunked: no Content-Length
      kind "redirect": {"location"}  status (302 unless given) with that Location, empty body
      kind "raw":      {"base64","reset"?}  these bytes as the whole answer (status line, headers
                       and body as given), then the connection closed (FIN) or reset (RST)
  POST /__test/stream/endless  {"prefix"?}  every open stream gets the prefix ("data: " unless
                               given) and then bytes without a line end until the client leaves
  POST /__test/stream/interim  {"times"?}  the next stream requests (1 unless given) are answered
                               with "100 Continue" heads without end, until the client leaves
                               (or 30 s pass)
"""

from __future__ import annotations


import base64
import socket
import struct
import time

from backend_core import ApiError

_ITEM_TITLE = "x" * 200


def _sized_body(size: int) -> bytes:
    item = b'{"id":0,"title":"' + _ITEM_TITLE.encode() + b'"}'
    count = max(1, (size - 12) // (len(item) + 1))
    return b'{"items":[' + b",".join([item] * count) + b"]}"


def hook(state, key: tuple, body: dict):
    """Handles this module's test hooks; None for any other hook."""
    if key == ("POST", "hostile"):
        kind = body.get("kind")
        spec = {k: body[k] for k in ("method", "path", "status", "times") if k in body}
        try:
            if kind == "nested":
                depth = int(body["depth"])
                text = (str(body.get("prefix", "")) + str(body.get("open", "[")) * depth
                        + str(body.get("close", "]")) * depth + str(body.get("suffix", "")))
                script = state.add_script(dict(spec, body=text))
            elif kind == "size":
                script = state.add_script(spec)
                script["hostile"] = {"kind": "size", "size": int(body["size"]),
                                     "chunked": bool(body.get("chunked"))}
            elif kind == "raw":
                script = state.add_script(spec)
                script["hostile"] = {"kind": "raw", "bytes": base64.b64decode(body["base64"], validate=True),
                                     "reset": bool(body.get("reset"))}
            elif kind == "redirect":
                script = state.add_script(dict(spec, status=int(body.get("status", 302))))
                script["hostile"] = {"kind": "redirect", "location": str(body["location"])}
            else:
                raise ApiError(400, "Unknown hostile kind")
        except (KeyError, TypeError, ValueError):
            raise ApiError(400, "Invalid hostile reply") from None
        return {"ok": True}
    if key == ("POST", "stream/endless"):
        prefix = str(body.get("prefix", "data: ")).encode("utf-8")
        for conn in state.streams:
            conn.queue.put(_Endless(prefix, state))
        return {"delivered": len(state.streams)}
    if key == ("POST", "stream/interim"):
        try:
            state.interim_streams = int(body.get("times", 1))
        except (TypeError, ValueError):
            raise ApiError(400, "Invalid count") from None
        return {"ok": True}
    return None


def take_interim(state) -> bool:
    """Whether this stream request gets endless interim heads (called under the state's lock)."""
    left = getattr(state, "interim_streams", 0)
    if left <= 0:
        return False
    state.interim_streams = left - 1
    return True


def endless_interim(handler) -> None:
    """Writes "100 Continue" heads until the client hangs up, the peer closes or 30 s pass."""
    handler.close_connection = True
    heads = b"HTTP/1.1 100 Continue\r\n\r\n" * 256
    deadline = time.monotonic() + 30
    try:
        while not handler.state.closing and time.monotonic() < deadline:
            handler.wfile.write(heads)
            handler.wfile.flush()
    except OSError:
        pass  # the client gave up, as it should


class _Endless:
    """Written by a stream in place of an event: the prefix, then bytes until the client hangs up."""

    def __init__(self, prefix: bytes, state) -> None:
        self.prefix, self.state = prefix, state

    def __call__(self, handler) -> None:
        handler._chunk(self.prefix)
        filler = b"x" * 65536
        while not self.state.closing:
            handler._chunk(filler)


def reply(handler, script: dict) -> None:
    """Sends a queued hostile reply."""
    spec = script["hostile"]
    if spec["kind"] == "raw":
        handler.close_connection = True
        try:
            handler.wfile.write(spec["bytes"])
            handler.wfile.flush()
            if spec["reset"]:
                handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                handler.connection.close()
        except OSError:
            pass  # the client hung up first (as it does on headers beyond their bound)
        return None
    if spec["kind"] == "redirect":
        return handler._send(script["status"], b"", None, headers=(("Location", spec["location"]),))
    body = _sized_body(spec["size"])
    if not spec["chunked"]:
        return handler._send(script["status"], body)
    handler.close_connection = True
    handler.send_response(script["status"])
    handler.send_header("Content-Type", "application/json")
    handler.send_header("Transfer-Encoding", "chunked")
    handler.end_headers()
    step = 1 << 20
    for start in range(0, len(body), step):
        handler._chunk(body[start:start + step])
    handler.wfile.write(b"0\r\n\r\n")



