"""Media library sample data of the back-end peer, the assets it serves under /media/ that the
other sample modules do not, and the hook that seeds generated images.

`extend(data, clock)` is called by backend_data.fresh. It adds the odd cases the client must cope
with: an SVG image, an image whose address answers 404, an item without `mimeType`, one with an
empty category and one whose address is a `file:` address.

`serve(handler, name, query)` answers GET /media/<name> for the names below and returns True, or
returns False for any other name:
  <name>.svg               an SVG drawing
  missing-<name>           404
  gen/<n>.png?w=&h=        a generated PNG of that size (cached per size and colour)

`hook(state, key, body)` answers POST /__test/media/generate
  {"count": N, "width": W, "height": H, "replace": true?} -> {"ok": true, "count": total}
which seeds N image items whose addresses are generated PNGs of W x H pixels (replacing the
library when "replace" is set); it returns None for any other hook.
"""

from __future__ import annotations

import struct
import threading
import zlib

from backend_core import ApiError

_SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240" viewBox="0 0 320 240">'
        b'<rect width="320" height="240" fill="#1e293b"/>'
        b'<circle cx="110" cy="120" r="60" fill="#6366f1"/>'
        b'<rect x="170" y="70" width="100" height="100" fill="#22d3ee"/></svg>')

_PNG_CACHE: dict = {}
_PNG_LOCK = threading.Lock()
_PALETTE = [(0x63, 0x66, 0xF1), (0x22, 0xD3, 0xEE), (0xF5, 0x9E, 0x0B), (0x10, 0xB9, 0x81),
            (0xEC, 0x48, 0x99), (0x8B, 0x5C, 0xF6), (0xEF, 0x44, 0x44), (0x3B, 0x82, 0xF6)]


def _png(width: int, height: int, shade: int) -> bytes:
    """A banded PNG, built a row at a time so that large sizes stay quick."""
    key = (width, height, shade)
    with _PNG_LOCK:
        cached = _PNG_CACHE.get(key)
    if cached is not None:
        return cached
    light = bytes(_PALETTE[shade % len(_PALETTE)])
    dark = bytes(c * 3 // 5 for c in light)
    row_light = b"\x00" + light * width
    row_dark = b"\x00" + dark * width
    raw = b"".join(row_light if (y // 32) % 2 else row_dark for y in range(height))

    def chunk(tag: bytes, payload: bytes) -> bytes:
        return (struct.pack(">I", len(payload)) + tag + payload
                + struct.pack(">I", zlib.crc32(tag + payload) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
    with _PNG_LOCK:
        _PNG_CACHE[key] = png
    return png


def serve(handler, name: str, query: dict) -> bool:
    if name.startswith("missing-"):
        handler._send_json(404, {"error": "Not found"})
        return True
    if name.lower().endswith(".svg"):
        handler._send(200, _SVG, "image/svg+xml")
        return True
    if name.startswith("gen/") and name.endswith(".png"):
        try:
            index = int(name[len("gen/"):-len(".png")])
            width = min(4000, max(1, int(query.get("w", 320))))
            height = min(4000, max(1, int(query.get("h", 200))))
        except ValueError:
            handler._send_json(404, {"error": "Not found"})
            return True
        handler._send(200, _png(width, height, index), "image/png")
        return True
    return False


def extend(data: dict, c) -> None:
    rows = data["mediaLibrary"]
    base = max((r["id"] for r in rows), default=0)

    def item(offset, name, url, mime, size, category, days, **extra):
        row = {"id": base + offset, "name": name, "url": url, "size": size, "category": category,
               "description": None, "createdAt": c.ago(days=days)}
        if mime is not None:
            row["mimeType"] = mime
        row.update(extra)
        return row

    rows.extend([
        item(1, "diagramma-rete.svg", "/media/diagramma-rete.svg", "image/svg+xml", 2_048, "Grafica", 9),
        item(2, "foto-evento.png", "/media/missing-foto-evento.png", "image/png", 5_000_000, "Foto", 8),
        item(3, "archivio-senza-tipo", "/media/archivio.bin", None, 1_048_576, "Documenti", 7),
        item(4, "bozza.png", "/media/bozza.png", "image/png", 1_023, "", 6),
        item(5, "locale.png", "file:///C:/Users/Public/locale.png", "image/png", 1_024, None, 5),
    ])


def hook(state, key: tuple, body: dict):
    if key != ("POST", "media/generate"):
        return None
    try:
        count = int(body.get("count", 0))
        width = int(body.get("width", 320))
        height = int(body.get("height", 200))
    except (TypeError, ValueError):
        count = -1
    if count < 0 or count > 100_000 or width < 1 or height < 1:
        raise ApiError(400, "Expected a count, a width and a height")
    rows = state.data.setdefault("mediaLibrary", [])
    if body.get("replace"):
        rows.clear()
    start = max((r.get("id", 0) for r in rows), default=0) + 1
    stamp = "2025-03-05T10:00:00.000Z"
    for i in range(count):
        ident = start + i
        rows.append({"id": ident, "name": f"immagine-{ident:05d}.png",
                     "url": f"/media/gen/{ident}.png?w={width}&h={height}", "mimeType": "image/png",
                     "size": width * height * 3, "category": "Generate" if i % 2 else "Campione",
                     "description": None, "createdAt": stamp})
    return {"ok": True, "count": len(rows)}
