"""Keeps the back-end peer's issued sessions in a small file, so that a restarted peer still
knows the tokens it issued before, as a real back end would (used by scripts/run)."""

from __future__ import annotations

import json
import os
import tempfile


def load(path: str | None) -> dict[str, int]:
    """The sessions kept in `path`: token -> user id; none when the file is missing or unreadable."""
    if not path:
        return {}
    try:
        with open(path, encoding="utf-8") as f:
            raw = json.load(f)
    except (OSError, ValueError):
        return {}
    if not isinstance(raw, dict):
        return {}
    return {str(k): v for k, v in raw.items()
            if isinstance(k, str) and isinstance(v, int) and not isinstance(v, bool)}


def save(path: str | None, tokens: dict[str, int]) -> None:
    """Writes the sessions to `path` at once (a temporary file renamed over it), readable by the
    owner only: the tokens sign a user in."""
    if not path:
        return
    folder = os.path.dirname(os.path.abspath(path))
    try:
        os.makedirs(folder, exist_ok=True)
        fd, tmp = tempfile.mkstemp(prefix=".sessions-", dir=folder)
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(tokens, f)
        os.chmod(tmp, 0o600)
        os.replace(tmp, path)
    except OSError:
        pass
