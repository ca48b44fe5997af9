"""Endpoints of the back-end peer: sign-in, users, tenants, tickets with their
comments, carbon copies and agent notes, and the staff dashboard."""

from __future__ import annotations

import datetime as _dt
import hmac
import secrets
import time

from backend_core import (UTC, ApiError, Ctx, apply_fields, email_ok, find, find_or_none, is_admin,
                          iso, matches, page_of, parse_time, public_user, route, take,
                          text_or_none, ticket_visible, user_ref)
from backend_data import hash_password

STATUSES = ("OPEN", "IN_PROGRESS", "RESOLVED", "CLOSED")
CLOSED = ("RESOLVED", "CLOSED")
PRIORITIES = ("LOW", "MEDIUM", "HIGH")
ROLES = ("ADMIN", "CUSTOMER")
CODE_LIFETIME_S = 600
CODE_ATTEMPTS = 5


def now_iso() -> str:
    return iso(_dt.datetime.now(UTC))


# -- sign-in -------------------------------------------------------------------------------
@route("POST", r"/api/login", auth=False)
def login(ctx: Ctx):
    body = ctx.obj()
    email = body.get("email")
    if not email_ok(email):
        raise ApiError(400, "Invalid email address")
    email = email.strip().lower()
    user = next((u for u in ctx.data["users"] if u["email"].lower() == email), None)
    if user is None:
        raise ApiError(404, "User not found")
    state = ctx.state
    if body.get("code") is None:
        code = f"{secrets.randbelow(1_000_000):06d}"
        state.codes[email] = {"code": code, "attempts": 0, "expires": time.monotonic() + CODE_LIFETIME_S}
        state.last_codes[email] = code
        ctx.after.append(lambda: state.say(f"Sign-in code for {email}: {code}"))
        return {"ok": True}
    code = body["code"]
    entry = state.codes.get(email)
    if not isinstance(code, str) or entry is None or entry["expires"] < time.monotonic():
        raise ApiError(401, "Invalid code")
    if not hmac.compare_digest(entry["code"].encode(), code.strip().encode()):
        entry["attempts"] += 1
        if entry["attempts"] >= CODE_ATTEMPTS:   # a code cannot be guessed by trying them all
            del state.codes[email]
        raise ApiError(401, "Invalid code")
    del state.codes[email]
    return {"token": state.issue_token(user["id"]),
            "user": {"id": user["id"], "email": user["email"], "name": user["name"],
                     "role": user["role"], "tenantId": user["tenantId"]}}


# -- users -----------------------------------------------------------------------------------
def _check_tenant(ctx: Ctx, tenant_id) -> None:
    if tenant_id is not None and find_or_none(ctx.data, "tenants", tenant_id) is None:
        raise ApiError(400, "Unknown tenant")


def _check_user_fields(ctx: Ctx, body: dict, current: dict | None) -> dict:
    out = {}
    if "email" in body or current is None:
        email = take(body, "email", "str", required=True).strip().lower()
        if not email_ok(email):
            raise ApiError(400, "Invalid email address")
        if any(u["email"].lower() == email and u is not current for u in ctx.data["users"]):
            raise ApiError(409, "Email already in use")
        out["email"] = email
    if "name" in body:
        out["name"] = text_or_none(take(body, "name", "str"))
    if "role" in body or current is None:
        role = (take(body, "role", "str") or "CUSTOMER").upper()
        if role not in ROLES:
            raise ApiError(400, "Invalid role")
        out["role"] = role
    if "tenantId" in body:
        out["tenantId"] = take(body, "tenantId", "int")
        _check_tenant(ctx, out["tenantId"])
    password = body.get("password")
    if current is None and (not isinstance(password, str) or not password):
        raise ApiError(400, "password is required")
    if password is not None:
        if not isinstance(password, str):
            raise ApiError(400, "Invalid password")
        if password:
            out["passwordHash"] = hash_password(password)
    return out


@route("GET", r"/api/users")
def list_users(ctx: Ctx):
    q = ctx.q("q")
    rows = ctx.data["users"]
    if not ctx.staff:   # customers see the staff and the people of their own tenant
        rows = [u for u in rows if is_admin(u) or
                (u["tenantId"] is not None and u["tenantId"] == ctx.user["tenantId"])]
    return [public_user(u) for u in rows if matches(q, u["email"], u["name"])]


@route("POST", r"/api/users", staff=True)
def create_user(ctx: Ctx):
    fields = _check_user_fields(ctx, ctx.obj(), None)
    user = {"id": ctx.state.new_id("users"), "email": "", "name": None, "role": "CUSTOMER",
            "tenantId": None, "createdAt": now_iso(), "passwordHash": None}
    user.update(fields)
    ctx.data["users"].append(user)
    return 201, public_user(user)


@route("PATCH", r"/api/users", staff=True)
def update_user(ctx: Ctx):
    user = find(ctx.data, "users", ctx.qint("id", required=True), "User")
    user.update(_check_user_fields(ctx, ctx.obj(), user))
    return public_user(user)


def remove_user(data: dict, uid: int) -> None:
    data["users"] = [u for u in data["users"] if u["id"] != uid]
    for t in data["tickets"]:
        t["ccUserIds"] = [x for x in t["ccUserIds"] if x != uid]
        if t["assigneeId"] == uid:
            t["assigneeId"] = None
    for c in data["comments"]:
        if c["userId"] == uid:
            c["userId"], c["author"] = None, "Deleted user"


@route("DELETE", r"/api/users", staff=True)
def delete_user(ctx: Ctx):
    uid = ctx.qint("id", required=True)
    find(ctx.data, "users", uid, "User")
    if uid == ctx.user["id"]:
        raise ApiError(400, "You cannot delete your own account")
    remove_user(ctx.data, uid)
    return {"ok": True}


# -- tenants ---------------------------------------------------------------------------------
TENANT_FIELDS = {"name": "str", "url": "str", "logoUrl": "str", "primaryColor": "str",
                 "secondaryColor": "str", "backgroundColor": "str", "surfaceColor": "str",
                 "sidebarTextColor": "str", "contentBgColor": "str", "textColor": "str", "fontFamily": "str"}


def tenant_json(ctx: Ctx, t: dict) -> dict:
    out = {k: t.get(k) for k in ("id", "url", "name")}
    out["logoUrl"] = ctx.url(t.get("logoUrl"))
    out.update({k: t.get(k) for k in TENANT_FIELDS if k not in out})
    out["createdAt"] = t["createdAt"]
    d = ctx.data
    out["_count"] = {"users": sum(u["tenantId"] == t["id"] for u in d["users"]),
                     "tickets": sum(x["tenantId"] == t["id"] for x in d["tickets"]),
                     "projects": sum(p["tenantId"] == t["id"] for p in d["projects"])}
    return out


@route("GET", r"/api/tenants")
def list_tenants(ctx: Ctx):
    rows = ctx.data["tenants"]
    if not ctx.staff:
        rows = [t for t in rows if t["id"] == ctx.user["tenantId"]]
    return [tenant_json(ctx, t) for t in rows]


def _save_tenant(ctx: Ctx, tenant: dict, create: bool) -> dict:
    body = ctx.obj()
    apply_fields(tenant, body, TENANT_FIELDS, create=create, required=("name", "url"))
    tenant["url"] = tenant["url"].strip()
    if any(t["url"].lower() == tenant["url"].lower() and t["id"] != tenant["id"] for t in ctx.data["tenants"]):
        raise ApiError(409, "Tenant URL already in use")
    return tenant


@route("POST", r"/api/tenants", staff=True)
def create_tenant(ctx: Ctx):
    tenant = _save_tenant(ctx, {"id": 0, "createdAt": now_iso()}, True)
    tenant["id"] = ctx.state.new_id("tenants")
    ctx.data["tenants"].append(tenant)
    return 201, tenant_json(ctx, tenant)


@route("PATCH", r"/api/tenants/(?P<tid>\d+)", staff=True)
def update_tenant(ctx: Ctx, tid: int):
    tenant = find(ctx.data, "tenants", tid, "Tenant")
    updated = _save_tenant(ctx, dict(tenant), False)
    tenant.update(updated)
    return tenant_json(ctx, tenant)


@route("DELETE", r"/api/tenants/(?P<tid>\d+)", staff=True)
def delete_tenant(ctx: Ctx, tid: int):
    find(ctx.data, "tenants", tid, "Tenant")
    d = ctx.data
    d["tenants"] = [t for t in d["tenants"] if t["id"] != tid]
    gone = {t["id"] for t in d["tickets"] if t["tenantId"] == tid}
    d["comments"] = [c for c in d["comments"] if c["ticketId"] not in gone]
    d["agentNotes"] = [n for n in d["agentNotes"] if n["ticketId"] not in gone]
    for coll in ("tickets", "projects", "customers", "suppliers", "assets", "jobs", "workReports",
                 "securityAudits"):
        d[coll] = [r for r in d[coll] if r.get("tenantId") != tid]
    projects = {p["id"] for p in d["projects"]}
    d["worklogs"] = [w for w in d["worklogs"] if w["projectId"] in projects]
    for uid in [u["id"] for u in d["users"] if u["tenantId"] == tid]:
        remove_user(d, uid)
    return {"ok": True}


# -- tickets ---------------------------------------------------------------------------------
def media_json(ctx: Ctx, m: dict) -> dict:
    return {"id": m["id"], "name": m.get("name"), "url": ctx.url(m.get("url")), "type": m.get("type")}


def comment_json(ctx: Ctx, c: dict) -> dict:
    user = find_or_none(ctx.data, "users", c["userId"])
    author = c.get("author") or (user and (user["name"] or user["email"].split("@")[0])) or ""
    return {"id": c["id"], "ticketId": c["ticketId"], "body": c["body"], "author": author,
            "createdAt": c["createdAt"], "updatedAt": c.get("updatedAt", c["createdAt"]),
            "userId": c["userId"], "user": user_ref(ctx.data, c["userId"]),
            "media": [media_json(ctx, m) for m in c.get("media", [])]}


def ticket_comments(ctx: Ctx, tid: int) -> list[dict]:
    return sorted((c for c in ctx.data["comments"] if c["ticketId"] == tid), key=lambda c: c["createdAt"])


def ticket_json(ctx: Ctx, t: dict, detail: bool = False) -> dict:
    comments = ticket_comments(ctx, t["id"])
    tenant = find_or_none(ctx.data, "tenants", t["tenantId"])
    out = {k: t[k] for k in ("id", "title", "description", "status", "priority", "createdAt",
                             "updatedAt", "openedById", "assigneeId", "tenantId", "agentSkip")}
    out["openedBy"] = user_ref(ctx.data, t["openedById"])
    out["assignee"] = user_ref(ctx.data, t["assigneeId"])
    out["tenant"] = tenant and {"id": tenant["id"], "name": tenant["name"], "url": tenant["url"]}
    out["ccUsers"] = [{"userId": uid, "user": user_ref(ctx.data, uid)} for uid in t["ccUserIds"]]
    out["media"] = [media_json(ctx, m) for m in t["media"]]
    out["_count"] = {"comments": len(comments)}
    if detail:
        out["comments"] = [comment_json(ctx, c) for c in comments]
    return out


def visible_ticket(ctx: Ctx, tid: int) -> dict:
    ticket = find_or_none(ctx.data, "tickets", tid)
    if ticket is None or not ticket_visible(ctx.user, ticket):
        raise ApiError(404, "Ticket not found")
    return ticket


def _may_manage(ctx: Ctx, t: dict) -> bool:
    return ctx.staff or ctx.user["id"] in (t["openedById"], t["assigneeId"])


@route("GET", r"/api/tickets")
def list_tickets(ctx: Ctx):
    scope, status = ctx.q("scope") or "all", (ctx.q("status") or "all").lower()
    priority, tenant = ctx.q("priority"), ctx.qint("tenantId")
    if status not in ("open", "closed", "all"):
        raise ApiError(400, "Invalid status filter")
    uid = ctx.user["id"]
    rows = [t for t in ctx.data["tickets"] if ticket_visible(ctx.user, t)]
    if scope == "mine":
        rows = [t for t in rows if t["openedById"] == uid]
    elif scope == "assigned":
        rows = [t for t in rows if t["assigneeId"] == uid]
    if status != "all":
        rows = [t for t in rows if (t["status"] in CLOSED) == (status == "closed")]
    if priority:
        rows = [t for t in rows if t["priority"] == priority]
    if tenant is not None:
        rows = [t for t in rows if t["tenantId"] == tenant]
    rows.sort(key=lambda t: (t["updatedAt"], t["id"]), reverse=True)
    return page_of(ctx, rows, "tickets", 20, lambda t: ticket_json(ctx, t))


@route("GET", r"/api/tickets/(?P<tid>\d+)")
def get_ticket(ctx: Ctx, tid: int):
    return ticket_json(ctx, visible_ticket(ctx, tid), detail=True)


def _check_choice(value, allowed, what):
    if value is not None and value not in allowed:
        raise ApiError(400, f"Invalid {what}")
    return value


def _check_user(ctx: Ctx, uid):
    if uid is not None and find_or_none(ctx.data, "users", uid) is None:
        raise ApiError(400, "Unknown user")
    return uid


@route("POST", r"/api/tickets")
def create_ticket(ctx: Ctx):
    body = ctx.obj()
    title = take(body, "title", "str", required=True).strip()
    priority = _check_choice(take(body, "priority", "str") or "MEDIUM", PRIORITIES, "priority")
    ticket = {"id": 0, "title": title, "description": text_or_none(take(body, "description", "str")),
              "status": "OPEN", "priority": priority, "createdAt": now_iso(), "agentSkip": False,
              "ccUserIds": [], "media": []}
    ticket["updatedAt"] = ticket["createdAt"]
    if ctx.staff:
        ticket["tenantId"] = take(body, "tenantId", "int")
        _check_tenant(ctx, ticket["tenantId"])
        ticket["openedById"] = _check_user(ctx, take(body, "openedById", "int", default=ctx.user["id"]))
        ticket["assigneeId"] = _check_user(ctx, take(body, "assigneeId", "int"))
    else:
        ticket.update(tenantId=ctx.user["tenantId"], openedById=ctx.user["id"], assigneeId=None)
    ticket["id"] = ctx.state.new_id("tickets")
    ctx.data["tickets"].append(ticket)
    return 201, ticket_json(ctx, ticket, detail=True)


@route("PATCH", r"/api/tickets/(?P<tid>\d+)")
def update_ticket(ctx: Ctx, tid: int):
    ticket = visible_ticket(ctx, tid)
    body = ctx.obj()
    if not ctx.staff and any(k in body for k in ("assigneeId", "agentSkip", "title")):
        raise ApiError(403, "Forbidden")
    changes = {}
    if "status" in body:
        changes["status"] = _check_choice(take(body, "status", "str", required=True), STATUSES, "status")
    if "priority" in body:
        changes["priority"] = _check_choice(take(body, "priority", "str", required=True), PRIORITIES,
                                            "priority")
    if "title" in body:
        changes["title"] = take(body, "title", "str", required=True).strip()
    if "assigneeId" in body:
        changes["assigneeId"] = _check_user(ctx, take(body, "assigneeId", "int"))
    if "agentSkip" in body:
        changes["agentSkip"] = take(body, "agentSkip", "bool", required=True)
    ticket.update(changes)
    ticket["updatedAt"] = now_iso()
    return ticket_json(ctx, ticket, detail=True)


@route("DELETE", r"/api/tickets/(?P<tid>\d+)")
def delete_ticket(ctx: Ctx, tid: int):
    ticket = visible_ticket(ctx, tid)
    if not _may_manage(ctx, ticket):
        raise ApiError(403, "Forbidden")
    d = ctx.data
    d["tickets"] = [t for t in d["tickets"] if t["id"] != tid]
    d["comments"] = [c for c in d["comments"] if c["ticketId"] != tid]
    d["agentNotes"] = [n for n in d["agentNotes"] if n["ticketId"] != tid]
    return {"ok": True}


@route("POST", r"/api/tickets/(?P<tid>\d+)/comments")
def add_comment(ctx: Ctx, tid: int):
    ticket = visible_ticket(ctx, tid)
    body = ctx.obj()
    text = body.get("body")
    if not isinstance(text, str) or not text.strip():
        raise ApiError(400, "Comment body is required")
    reopened = body.get("reopen") is True and ticket["status"] in CLOSED
    if reopened:
        ticket["status"] = "OPEN"
    user = ctx.user
    comment = {"id": ctx.state.new_id("comments"), "ticketId": tid, "userId": user["id"],
               "author": user["name"] or user["email"].split("@")[0], "body": text.strip(),
               "createdAt": now_iso(), "media": []}
    ctx.data["comments"].append(comment)
    ticket["updatedAt"] = comment["createdAt"]
    ctx.state.announce_comment(comment, ticket)
    return 201, {"comment": comment_json(ctx, comment), "reopened": reopened}


def _own_comment(ctx: Ctx, tid: int, cid: int) -> dict:
    visible_ticket(ctx, tid)
    comment = find_or_none(ctx.data, "comments", cid)
    if comment is None or comment["ticketId"] != tid:
        raise ApiError(404, "Comment not found")
    if not ctx.staff and comment["userId"] != ctx.user["id"]:
        raise ApiError(403, "Forbidden")
    return comment


@route("PATCH", r"/api/tickets/(?P<tid>\d+)/comments/(?P<cid>\d+)")
def update_comment(ctx: Ctx, tid: int, cid: int):
    comment = _own_comment(ctx, tid, cid)
    text = ctx.obj().get("body")
    if not isinstance(text, str) or not text.strip():
        raise ApiError(400, "Comment body is required")
    comment["body"], comment["updatedAt"] = text.strip(), now_iso()
    return comment_json(ctx, comment)


@route("DELETE", r"/api/tickets/(?P<tid>\d+)/comments/(?P<cid>\d+)")
def delete_comment(ctx: Ctx, tid: int, cid: int):
    _own_comment(ctx, tid, cid)
    ctx.data["comments"] = [c for c in ctx.data["comments"] if c["id"] != cid]
    return {"ok": True}


def _cc_json(ctx: Ctx, ticket: dict) -> dict:
    return {"ok": True, "ccUsers": ticket_json(ctx, ticket)["ccUsers"]}


@route("POST", r"/api/tickets/(?P<tid>\d+)/cc")
def add_cc(ctx: Ctx, tid: int):
    ticket = visible_ticket(ctx, tid)
    if not _may_manage(ctx, ticket):
        raise ApiError(403, "Forbidden")
    uid = take(ctx.obj(), "userId", "int", required=True)
    if find_or_none(ctx.data, "users", uid) is None:
        raise ApiError(404, "User not found")
    if uid not in ticket["ccUserIds"]:
        ticket["ccUserIds"].append(uid)
    return 201, _cc_json(ctx, ticket)


@route("DELETE", r"/api/tickets/(?P<tid>\d+)/cc")
def remove_cc(ctx: Ctx, tid: int):
    ticket = visible_ticket(ctx, tid)
    if not _may_manage(ctx, ticket):
        raise ApiError(403, "Forbidden")
    uid = ctx.qint("userId", required=True)
    ticket["ccUserIds"] = [x for x in ticket["ccUserIds"] if x != uid]
    return _cc_json(ctx, ticket)


@route("GET", r"/api/tickets/(?P<tid>\d+)/agent-notes", staff=True)
def agent_notes(ctx: Ctx, tid: int):
    visible_ticket(ctx, tid)
    notes = sorted((n for n in ctx.data["agentNotes"] if n["ticketId"] == tid), key=lambda n: n["createdAt"])
    return [{"id": n["id"], "ticketId": tid, "kind": n["kind"], "body": n["body"],
             "createdAt": n["createdAt"]} for n in notes]


# -- dashboard ------------------------------------------------------------------------------
@route("GET", r"/api/dashboard", staff=True)
def dashboard(ctx: Ctx):
    d = ctx.data
    now = _dt.datetime.now(UTC)
    open_ = [t for t in d["tickets"] if t["status"] not in CLOSED]
    ages = [(now - parse_time(t["createdAt"])).days for t in open_]
    attention = []
    for t in open_:
        reasons = []
        if t["priority"] == "HIGH":
            reasons.append("high")
        if t["assigneeId"] is None:
            reasons.append("unassigned")
        if now - parse_time(t["updatedAt"]) > _dt.timedelta(days=7):
            reasons.append("stale")
        if reasons:
            attention.append((len(reasons), t["createdAt"], dict(ticket_json(ctx, t), reasons=reasons)))
    attention.sort(key=lambda a: (a[0], a[1]), reverse=True)
    recent = sorted(d["tickets"], key=lambda t: (t["createdAt"], t["id"]), reverse=True)[:5]
    return {
        "openTickets": sum(t["status"] == "OPEN" for t in d["tickets"]),
        "inProgressTickets": sum(t["status"] == "IN_PROGRESS" for t in d["tickets"]),
        "unassignedTickets": sum(t["assigneeId"] is None for t in open_),
        "highPriorityTickets": sum(t["priority"] == "HIGH" for t in open_),
        "openedTodayTickets": sum(parse_time(t["createdAt"]).date() == now.date() for t in d["tickets"]),
        "oldestOpenAgeDays": max(ages, default=0),
        "totalCustomers": len(d["customers"]),
        "totalProjects": len(d["projects"]),
        "pendingQuotes": sum(q["status"] in ("DRAFT", "SENT") for q in d["quotes"]),
        "totalUsers": len(d["users"]),
        "recentTickets": [ticket_json(ctx, t) for t in recent],
        "needsAttention": [a[2] for a in attention],
    }

