"""Shared pieces of the back-end peer: the route table, the request context,
errors and the small validators every endpoint module uses."""

from __future__ import annotations

import datetime as _dt
import json
import re
from typing import Any, Callable

from backend_data import iso  # noqa: F401  (re-exported for the endpoint modules)

UTC = _dt.timezone.utc


class ApiError(Exception):
    """An error reply: the status and the text of its `error` member."""

    def __init__(self, status: int, message: str) -> None:
        super().__init__(message)
        self.status = status
        self.message = message


class Route:
    def __init__(self, method: str, pattern: str, func: Callable, auth: bool, staff: bool) -> None:
        self.method = method
        self.regex = re.compile(pattern)
        self.func = func
        self.auth = auth
        self.staff = staff


ROUTES: list[Route] = []


def route(method: str, pattern: str, *, auth: bool = True, staff: bool = False):
    """Registers an endpoint. The handler gets the context and the path's named
    groups as integers, and returns a JSON value or a (status, value) pair."""

    def register(func: Callable) -> Callable:
        ROUTES.append(Route(method, pattern, func, auth, staff))
        return func

    return register


def is_admin(user: dict | None) -> bool:
    return bool(user) and str(user.get("role") or "").upper() == "ADMIN"


def ticket_visible(user: dict | None, ticket: dict) -> bool:
    """Staff see every ticket; anyone else the tickets of their own tenant and
    those they opened, are assigned to or are copied on."""
    if user is None:
        return False
    if is_admin(user):
        return True
    uid = user["id"]
    return ((user.get("tenantId") is not None and ticket.get("tenantId") == user["tenantId"])
            or ticket.get("openedById") == uid or ticket.get("assigneeId") == uid
            or uid in ticket.get("ccUserIds", []))


class Ctx:
    """What an endpoint sees of one request."""

    def __init__(self, state: Any, method: str, path: str, query: list[list[str]],
                 raw_body: bytes, base: str) -> None:
        self.state = state
        self.data = state.data
        self.method = method
        self.path = path
        self.query = query
        self.raw_body = raw_body
        self.base = base
        self.user: dict | None = None
        self.after: list[Callable[[], None]] = []   # run once the state lock is released
        self._body: Any = None
        self._parsed = False

    # -- query ---------------------------------------------------------------
    def has(self, key: str) -> bool:
        return any(k == key for k, _ in self.query)

    def q(self, key: str, default: str | None = None) -> str | None:
        for k, v in self.query:
            if k == key:
                return v
        return default

    def qint(self, key: str, default: int | None = None, required: bool = False) -> int | None:
        value = self.q(key)
        if value is None or (value == "" and not required):
            if required:
                raise ApiError(400, f"Missing query parameter: {key}")
            return default
        if not re.fullmatch(r"-?\d+", value):
            raise ApiError(400, f"Invalid {key}")
        return int(value)

    # -- body ----------------------------------------------------------------
    def body(self) -> Any:
        if not self._parsed:
            self._parsed = True
            if self.raw_body.strip():
                try:
                    self._body = json.loads(self.raw_body.decode("utf-8"))
                except (UnicodeDecodeError, ValueError):
                    raise ApiError(400, "Invalid JSON body") from None
        return self._body

    def obj(self) -> dict:
        body = self.body()
        if not isinstance(body, dict):
            raise ApiError(400, "Expected a JSON object")
        return body

    # -- roles ---------------------------------------------------------------
    @property
    def staff(self) -> bool:
        return is_admin(self.user)

    def require_staff(self) -> None:
        if not self.staff:
            raise ApiError(403, "Forbidden")

    def url(self, value: str | None) -> str | None:
        if isinstance(value, str) and value.startswith("/"):
            return self.base + value
        return value


# -- records ----------------------------------------------------------------------
def next_id(data: dict, coll: str) -> int:
    value = data["_next"].get(coll, 1)
    data["_next"][coll] = value + 1
    return value


def find(data: dict, coll: str, ident: int, what: str) -> dict:
    for row in data[coll]:
        if row.get("id") == ident:
            return row
    raise ApiError(404, f"{what} not found")


def find_or_none(data: dict, coll: str, ident: Any) -> dict | None:
    if ident is None:
        return None
    return next((row for row in data[coll] if row.get("id") == ident), None)


def user_ref(data: dict, uid: Any) -> dict | None:
    user = find_or_none(data, "users", uid)
    if user is None:
        return None
    return {"id": user["id"], "name": user["name"], "email": user["email"]}


def public_user(user: dict) -> dict:
    return {"id": user["id"], "email": user["email"], "name": user["name"], "role": user["role"],
            "tenantId": user["tenantId"], "createdAt": user["createdAt"]}


def matches(q: str | None, *fields: Any) -> bool:
    if not q:
        return True
    needle = q.lower()
    return any(isinstance(f, str) and needle in f.lower() for f in fields)


def page_of(ctx: Ctx, rows: list, key: str, default_limit: int, render: Callable[[dict], Any]) -> dict:
    page = ctx.qint("page", 1)
    limit = ctx.qint("limit", default_limit)
    if page < 1 or limit < 1 or limit > 1000:
        raise ApiError(400, "Invalid page or limit")
    start = (page - 1) * limit
    return {key: [render(r) for r in rows[start:start + limit]], "total": len(rows),
            "page": page, "limit": limit}


# -- values ------------------------------------------------------------------------
_MISSING = object()


def is_int(value: Any) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


def parse_time(text: Any, what: str = "date") -> _dt.datetime:
    """An ISO-8601 date or date-time; without a zone it is taken as UTC."""
    if not isinstance(text, str) or not text.strip():
        raise ApiError(400, f"Invalid {what}")
    value = text.strip()
    if value.endswith(("Z", "z")):
        value = value[:-1] + "+00:00"
    # fromisoformat of older Pythons accepts only 3 or 6 digits of fraction
    m = re.fullmatch(r"(.*T\d\d:\d\d:\d\d)\.(\d+)(.*)", value)
    if m:
        value = m.group(1) + "." + (m.group(2) + "000000")[:6] + m.group(3)
    try:
        moment = _dt.datetime.fromisoformat(value)
    except ValueError:
        raise ApiError(400, f"Invalid {what}") from None
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=UTC)
    return moment.astimezone(UTC)


def email_ok(text: Any) -> bool:
    return isinstance(text, str) and re.fullmatch(r"[^@\s]+@[^@\s]+\.[^@\s]+", text.strip()) is not None


def take(body: dict, key: str, kind: str, *, required: bool = False, nullable: bool = True,
         default: Any = _MISSING) -> Any:
    """Reads one body member by kind ("str", "int", "bool", "num", "list", "dict", "date")
    and answers 400 with a readable text when it does not fit."""
    if key not in body or body[key] is None:
        if required or (key in body and not nullable):
            raise ApiError(400, f"{key} is required")
        return None if default is _MISSING else default
    value = body[key]
    ok = {
        "str": isinstance(value, str),
        "int": is_int(value),
        "bool": isinstance(value, bool),
        "list": isinstance(value, list),
        "dict": isinstance(value, dict),
    }
    if kind == "num":
        if isinstance(value, str):
            try:
                value = float(value.strip())
            except ValueError:
                raise ApiError(400, f"Invalid {key}") from None
            return int(value) if value.is_integer() else value
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise ApiError(400, f"Invalid {key}")
        return value
    if kind == "date":
        return iso(parse_time(value, key))
    if not ok.get(kind, False):
        raise ApiError(400, f"Invalid {key}")
    if kind == "str" and required and not value.strip():
        raise ApiError(400, f"{key} is required")
    return value


def text_or_none(value: Any) -> Any:
    """Empty texts are stored as null, as the forms mean them."""
    if isinstance(value, str) and not value.strip():
        return None
    return value


def apply_fields(row: dict, body: dict, spec: dict[str, str], *, create: bool,
                 required: tuple[str, ...] = ()) -> None:
    """Copies the members named in spec (key -> kind) from body into row."""
    for key, kind in spec.items():
        if key in body:
            value = take(body, key, kind, required=key in required)
            row[key] = text_or_none(value) if kind == "str" and key not in required else value
        elif create:
            if key in required:
                raise ApiError(400, f"{key} is required")
            row.setdefault(key, None)
