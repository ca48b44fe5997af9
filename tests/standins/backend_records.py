"""Endpoints of the back-end peer: customers, suppliers, quotes, maintenance assets and jobs,
and the administration (GDPR, notification e-mails, security audits, feature requests,
media library)."""

from __future__ import annotations

import datetime as _dt

from backend_api import comment_json, now_iso, remove_user, ticket_json
from backend_core import (UTC, ApiError, Ctx, apply_fields, email_ok, find, find_or_none, matches,
                          page_of, public_user, route, take, text_or_none, user_ref)
from backend_work import worklog_json

QUOTE_STATUSES = ("DRAFT", "SENT", "ACCEPTED", "REJECTED")
QUOTE_TYPES = ("WEB_DEVELOPMENT", "SYSTEM_ADMINISTRATION", "MIXED")
LANGUAGES = ("IT", "EN")
ASSET_TYPES = ("WORDPRESS", "NEXTJS", "GENERIC_WEB", "MOBILE_APP", "BACKEND_API", "INFRASTRUCTURE", "OTHER")
JOB_STATUSES = ("PLANNED", "SCHEDULED", "IN_PROGRESS", "ON_HOLD", "COMPLETED", "CANCELED")
PRIORITIES = ("LOW", "MEDIUM", "HIGH")
FEATURE_STATUSES = ("BACKLOG", "IN_PROGRESS", "REVIEW", "DONE")
CONTACT_KEYS = ("label", "name", "role", "phone", "email", "notes")


def _ref(row: dict | None) -> dict | None:
    return row and {"id": row["id"], "name": row["name"]}


def _choice(value, allowed, what):
    if value is not None and value not in allowed:
        raise ApiError(400, f"Invalid {what}")
    return value


def _tenant_ok(ctx: Ctx, tenant_id) -> None:
    if tenant_id is not None and find_or_none(ctx.data, "tenants", tenant_id) is None:
        raise ApiError(400, "Unknown tenant")


def _crud(name: str, coll: str, what: str, fields: dict, search: tuple, render, extra=None):
    """List (paged, searchable, per tenant), create, change and delete of one address book."""
    base = f"/api/{name}"

    def save(ctx: Ctx, row: dict, create: bool) -> None:
        body = ctx.obj()
        apply_fields(row, body, fields, create=create, required=("name",))
        row["name"] = row["name"].strip()
        _tenant_ok(ctx, row.get("tenantId"))
        if "contacts" in body or create:
            contacts = []
            for c in row.get("contacts") or []:
                if not isinstance(c, dict):
                    raise ApiError(400, "Invalid contacts")
                contact = {"id": ctx.state.new_id("contacts")}
                for key in CONTACT_KEYS:
                    contact[key] = text_or_none(take(c, key, "str"))
                contacts.append(contact)
            row["contacts"] = contacts

    @route("GET", base, staff=True)
    def list_rows(ctx: Ctx):
        q, tenant = ctx.q("q"), ctx.qint("tenantId")
        rows = [r for r in ctx.data[coll] if matches(q, *(r.get(k) for k in search))
                and (tenant is None or r.get("tenantId") == tenant)]
        rows.sort(key=lambda r: r["name"].lower())
        return page_of(ctx, rows, name, 30, lambda r: render(ctx, r))

    @route("POST", base, staff=True)
    def create_row(ctx: Ctx):
        row = {"id": 0, "createdAt": now_iso()}
        save(ctx, row, True)
        row["id"] = ctx.state.new_id(coll)
        ctx.data[coll].append(row)
        return 201, render(ctx, row)

    @route("PATCH", base + r"/(?P<rid>\d+)", staff=True)
    def update_row(ctx: Ctx, rid: int):
        row = find(ctx.data, coll, rid, what)
        changed = dict(row)
        save(ctx, changed, False)
        row.update(changed)
        return render(ctx, row)

    @route("DELETE", base + r"/(?P<rid>\d+)", staff=True)
    def delete_row(ctx: Ctx, rid: int):
        find(ctx.data, coll, rid, what)
        ctx.data[coll] = [r for r in ctx.data[coll] if r["id"] != rid]
        if extra:
            extra(ctx, rid)
        return {"ok": True}


CUSTOMER_FIELDS = {"name": "str", "location": "str", "email": "str", "phone": "str", "website": "str",
                   "vat": "str", "description": "str", "tenantId": "int", "contacts": "list"}
SUPPLIER_FIELDS = {"name": "str", "email": "str", "phone": "str", "website": "str", "vat": "str",
                   "category": "str", "tenantId": "int", "contacts": "list"}


def _book_json(fields):
    def render(ctx: Ctx, r: dict) -> dict:
        out = {"id": r["id"]}
        out.update({k: r.get(k) for k in fields})
        out["contacts"] = [dict(c) for c in r.get("contacts") or []]
        out["createdAt"] = r["createdAt"]
        out["tenant"] = _ref(find_or_none(ctx.data, "tenants", r.get("tenantId")))
        return out
    return render


def _unlink_customer(ctx: Ctx, rid: int) -> None:
    for row in ctx.data["quotes"] + ctx.data["workReports"]:
        if row.get("customerId") == rid:
            row["customerId"] = None


_crud("customers", "customers", "Customer", CUSTOMER_FIELDS, ("name", "location", "email", "vat", "description"),
      _book_json(CUSTOMER_FIELDS), _unlink_customer)
_crud("suppliers", "suppliers", "Supplier", SUPPLIER_FIELDS, ("name", "email", "vat", "category"),
      _book_json(SUPPLIER_FIELDS))


# -- quotes -------------------------------------------------------------------------------------
QUOTE_FIELDS = {"title": "str", "quoteNumber": "str", "clientName": "str", "clientCompany": "str",
                "clientAddress": "str", "introText": "str", "technicalProposal": "str",
                "economicNotes": "str", "hostingDetails": "str", "status": "str", "quoteType": "str",
                "language": "str", "currency": "str", "globalDiscountPct": "num", "depositAmount": "num",
                "totalOneShotOverride": "num", "totalRecurringOverride": "num", "validUntil": "date"}


def quote_json(ctx: Ctx, q: dict) -> dict:
    out = {"id": q["id"]}
    out.update({k: q.get(k) for k in QUOTE_FIELDS})
    out["currency"] = q.get("currency") or "EUR"
    out.update(version=q.get("version", 1), createdAt=q["createdAt"], updatedAt=q.get("updatedAt"),
               customerId=q.get("customerId"))
    out["customer"] = _ref(find_or_none(ctx.data, "customers", q.get("customerId")))
    out["createdBy"] = q["createdBy"] if "createdBy" in q else user_ref(ctx.data, q.get("createdById"))
    out["items"] = [dict(i) for i in sorted(q.get("items", []), key=lambda i: i.get("sortOrder") or 0)]
    out["_count"] = {"items": len(out["items"])}
    return out


def _check_quote(quote: dict) -> None:
    _choice(quote.get("status"), QUOTE_STATUSES, "status")
    _choice(quote.get("quoteType"), QUOTE_TYPES, "quoteType")
    _choice(quote.get("language"), LANGUAGES, "language")
    if not quote.get("currency"):
        quote["currency"] = "EUR"


@route("GET", r"/api/quotes", staff=True)
def list_quotes(ctx: Ctx):
    status, q = ctx.q("status"), ctx.q("q")
    rows = [r for r in ctx.data["quotes"] if (not status or r["status"] == status)
            and matches(q, r["title"], r.get("quoteNumber"), r.get("clientName"), r.get("clientCompany"))]
    rows.sort(key=lambda r: r["createdAt"], reverse=True)
    return page_of(ctx, rows, "quotes", 20, lambda r: quote_json(ctx, r))


@route("GET", r"/api/quotes/(?P<qid>\d+)", staff=True)
def get_quote(ctx: Ctx, qid: int):
    return quote_json(ctx, find(ctx.data, "quotes", qid, "Quote"))


@route("POST", r"/api/quotes", staff=True)
def create_quote(ctx: Ctx):
    body = ctx.obj()
    quote = {"id": 0, "status": "DRAFT", "version": 1, "currency": "EUR",
             "items": [], "createdAt": now_iso(), "createdById": ctx.user["id"], "customerId": None}
    apply_fields(quote, body, {k: v for k, v in QUOTE_FIELDS.items() if k != "status"}, create=True,
                 required=("title",))
    quote["title"] = quote["title"].strip()
    quote["quoteType"] = quote["quoteType"] or "WEB_DEVELOPMENT"
    quote["language"] = quote["language"] or "IT"
    _check_quote(quote)
    quote["id"] = ctx.state.new_id("quotes")
    quote["quoteNumber"] = quote["quoteNumber"] or f"{_dt.datetime.now(UTC).year}-{quote['id']:03d}"
    quote["updatedAt"] = quote["createdAt"]
    ctx.data["quotes"].append(quote)
    return 201, quote_json(ctx, quote)


@route("PATCH", r"/api/quotes/(?P<qid>\d+)", staff=True)
def update_quote(ctx: Ctx, qid: int):
    quote = find(ctx.data, "quotes", qid, "Quote")
    body = ctx.obj()
    changed = dict(quote)
    apply_fields(changed, body, QUOTE_FIELDS, create=False, required=("title", "status", "quoteType", "language"))
    _check_quote(changed)
    if set(body) - {"status"}:
        changed["version"] = quote.get("version", 1) + 1
    changed["updatedAt"] = now_iso()
    quote.update(changed)
    return quote_json(ctx, quote)


@route("DELETE", r"/api/quotes/(?P<qid>\d+)", staff=True)
def delete_quote(ctx: Ctx, qid: int):
    find(ctx.data, "quotes", qid, "Quote")
    ctx.data["quotes"] = [q for q in ctx.data["quotes"] if q["id"] != qid]
    return {"ok": True}


# -- maintenance -----------------------------------------------------------------------------
ASSET_FIELDS = {"name": "str", "type": "str", "url": "str", "repoUrl": "str", "notes": "str", "tenantId": "int"}
JOB_FIELDS = {"title": "str", "description": "str", "assetId": "int", "tenantId": "int", "assigneeId": "int",
              "priority": "str", "scheduledFor": "date", "status": "str", "billable": "bool"}


def asset_json(ctx: Ctx, a: dict) -> dict:
    out = {k: a.get(k) for k in ("id",) + tuple(ASSET_FIELDS)}
    out["tenant"] = _ref(find_or_none(ctx.data, "tenants", a["tenantId"]))
    out["_count"] = {"jobs": sum(j.get("assetId") == a["id"] for j in ctx.data["jobs"]),
                     "plans": a.get("plans", 0)}
    out["createdAt"] = a["createdAt"]
    return out


def job_json(ctx: Ctx, j: dict) -> dict:
    asset = find_or_none(ctx.data, "assets", j.get("assetId"))
    out = {k: j.get(k) for k in ("id", "title", "description", "status", "priority", "scheduledFor",
                                 "startedAt", "completedAt", "billable", "tenantId", "assetId", "assigneeId")}
    out["asset"] = asset and {"id": asset["id"], "name": asset["name"], "type": asset["type"]}
    out["assignee"] = user_ref(ctx.data, j.get("assigneeId"))
    out["requestedBy"] = user_ref(ctx.data, j.get("requestedById"))
    out["createdAt"] = j["createdAt"]
    return out


@route("GET", r"/api/maintenance/assets", staff=True)
def list_assets(ctx: Ctx):
    return [asset_json(ctx, a) for a in sorted(ctx.data["assets"], key=lambda a: a["name"].lower())]


def _save_asset(ctx: Ctx, asset: dict, create: bool) -> None:
    apply_fields(asset, ctx.obj(), ASSET_FIELDS, create=create, required=("name", "type", "tenantId"))
    asset["name"] = asset["name"].strip()
    _choice(asset["type"], ASSET_TYPES, "type")
    _tenant_ok(ctx, asset["tenantId"])


@route("POST", r"/api/maintenance/assets", staff=True)
def create_asset(ctx: Ctx):
    asset = {"id": 0, "plans": 0, "createdAt": now_iso()}
    _save_asset(ctx, asset, True)
    asset["id"] = ctx.state.new_id("assets")
    ctx.data["assets"].append(asset)
    return 201, asset_json(ctx, asset)


@route("PATCH", r"/api/maintenance/assets/(?P<aid>\d+)", staff=True)
def update_asset(ctx: Ctx, aid: int):
    asset = find(ctx.data, "assets", aid, "Asset")
    changed = dict(asset)
    _save_asset(ctx, changed, False)
    asset.update(changed)
    return asset_json(ctx, asset)


@route("DELETE", r"/api/maintenance/assets/(?P<aid>\d+)", staff=True)
def delete_asset(ctx: Ctx, aid: int):
    find(ctx.data, "assets", aid, "Asset")
    ctx.data["assets"] = [a for a in ctx.data["assets"] if a["id"] != aid]
    ctx.data["jobs"] = [j for j in ctx.data["jobs"] if j.get("assetId") != aid]
    return {"ok": True}


@route("GET", r"/api/maintenance/jobs", staff=True)
def list_jobs(ctx: Ctx):
    status, asset = ctx.q("status"), ctx.qint("assetId")
    rows = [j for j in ctx.data["jobs"] if (not status or j["status"] == status)
            and (asset is None or j.get("assetId") == asset)]
    rows.sort(key=lambda j: (j.get("scheduledFor") or j["createdAt"]), reverse=True)
    return page_of(ctx, rows, "jobs", 30, lambda j: job_json(ctx, j))


def _save_job(ctx: Ctx, job: dict, create: bool) -> None:
    body = ctx.obj()
    before = job.get("status")
    apply_fields(job, body, JOB_FIELDS, create=create, required=("title",) if create or "title" in body else ())
    if isinstance(job.get("title"), str):
        job["title"] = job["title"].strip()
    job["status"] = job.get("status") or "PLANNED"
    job["priority"] = job.get("priority") or "MEDIUM"
    _choice(job["status"], JOB_STATUSES, "status")
    _choice(job["priority"], PRIORITIES, "priority")
    asset = find_or_none(ctx.data, "assets", job.get("assetId"))
    if job.get("assetId") is not None and asset is None:
        raise ApiError(400, "Unknown asset")
    if job.get("tenantId") is None and asset is not None:
        job["tenantId"] = asset["tenantId"]
    if job.get("tenantId") is None:
        raise ApiError(400, "tenantId is required")
    _tenant_ok(ctx, job["tenantId"])
    if job.get("assigneeId") is not None and find_or_none(ctx.data, "users", job["assigneeId"]) is None:
        raise ApiError(400, "Unknown user")
    if job["status"] != before:
        if job["status"] == "IN_PROGRESS" and not job.get("startedAt"):
            job["startedAt"] = now_iso()
        if job["status"] == "COMPLETED":
            job["completedAt"] = now_iso()


@route("POST", r"/api/maintenance/jobs", staff=True)
def create_job(ctx: Ctx):
    job = {"id": 0, "createdAt": now_iso(), "requestedById": ctx.user["id"], "startedAt": None,
           "completedAt": None}
    _save_job(ctx, job, True)
    job["id"] = ctx.state.new_id("jobs")
    ctx.data["jobs"].append(job)
    return 201, job_json(ctx, job)


@route("PATCH", r"/api/maintenance/jobs/(?P<jid>\d+)", staff=True)
def update_job(ctx: Ctx, jid: int):
    job = find(ctx.data, "jobs", jid, "Job")
    changed = dict(job)
    _save_job(ctx, changed, False)
    job.update(changed)
    return job_json(ctx, job)


@route("DELETE", r"/api/maintenance/jobs/(?P<jid>\d+)", staff=True)
def delete_job(ctx: Ctx, jid: int):
    find(ctx.data, "jobs", jid, "Job")
    ctx.data["jobs"] = [j for j in ctx.data["jobs"] if j["id"] != jid]
    return {"ok": True}


# -- GDPR --------------------------------------------------------------------------------------
@route("GET", r"/api/gdpr", staff=True)
def gdpr_export(ctx: Ctx):
    user = find(ctx.data, "users", ctx.qint("userId", required=True), "User")
    uid, d = user["id"], ctx.data
    return {
        "exportedAt": now_iso(),
        "user": public_user(user),
        "tickets": [ticket_json(ctx, t) for t in d["tickets"] if t["openedById"] == uid],
        "comments": [comment_json(ctx, c) for c in d["comments"] if c["userId"] == uid],
        "ccTicketIds": [t["id"] for t in d["tickets"] if uid in t["ccUserIds"]],
        "workLogs": [worklog_json(ctx, w) for w in d["worklogs"] if w["userId"] == uid],
        "activityEvents": sum(1 for e in d["activity"] if e["userId"] == uid),
    }


@route("DELETE", r"/api/gdpr", staff=True)
def gdpr_erase(ctx: Ctx):
    uid = ctx.qint("userId", required=True)
    find(ctx.data, "users", uid, "User")
    if uid == ctx.user["id"]:
        raise ApiError(400, "You cannot erase your own account")
    d = ctx.data
    remove_user(d, uid)
    d["activity"] = [e for e in d["activity"] if e["userId"] != uid]
    for w in d["worklogs"]:
        if w["userId"] == uid:
            w["userId"] = None
    return {"ok": True, "erased": True}


# -- notification e-mails ----------------------------------------------------------------------
@route("GET", r"/api/notifications", staff=True)
def notification_options(ctx: Ctx):
    recipients = [{"email": u["email"], "name": u["name"] or u["email"], "kind": "user"}
                  for u in ctx.data["users"]]
    recipients += [{"email": c["email"], "name": c["name"], "kind": "customer"}
                   for c in ctx.data["customers"] if c.get("email")]
    templates = [dict(t) for t in ctx.data["templates"]]
    return {"recipients": recipients, "templates": templates}


@route("POST", r"/api/notifications", staff=True)
def send_notification(ctx: Ctx):
    body = ctx.obj()
    recipients = take(body, "recipients", "list", required=True)
    if not recipients or any(not isinstance(r, dict) for r in recipients):
        raise ApiError(400, "At least one recipient is required")
    template = take(body, "emailTemplateId", "int")
    if template is not None:
        find(ctx.data, "templates", template, "Template")
    subject, text = take(body, "subject", "str"), take(body, "body", "str")
    if template is None and (not subject or not subject.strip() or not text or not text.strip()):
        raise ApiError(400, "Subject and body are required")
    sent = sum(1 for r in recipients if email_ok(r.get("email")))
    ctx.data["sentNotifications"].append({"recipients": recipients, "subject": subject, "body": text,
                                          "emailTemplateId": template, "sentAt": now_iso()})
    return {"ok": True, "sent": sent, "failed": len(recipients) - sent}


# -- security audits ---------------------------------------------------------------------------
def audit_json(ctx: Ctx, a: dict) -> dict:
    out = {k: v for k, v in a.items() if k != "createdById"}
    if "tenant" not in a:
        out["tenant"] = _ref(find_or_none(ctx.data, "tenants", a.get("tenantId")))
    out["createdBy"] = user_ref(ctx.data, a.get("createdById"))
    return out


@route("GET", r"/api/security-audits", staff=True)
def list_audits(ctx: Ctx):
    q, tenant = ctx.q("q"), ctx.qint("tenantId")
    rows = [a for a in ctx.data["securityAudits"] if matches(q, a.get("title"), a.get("clientName"), a.get("clientEmail"))
            and (tenant is None or a.get("tenantId") == tenant)]
    rows.sort(key=lambda a: a["createdAt"], reverse=True)
    return page_of(ctx, rows, "securityAudits", 30, lambda a: audit_json(ctx, a))


@route("GET", r"/api/security-audits/(?P<aid>\d+)", staff=True)
def get_audit(ctx: Ctx, aid: int):
    return audit_json(ctx, find(ctx.data, "securityAudits", aid, "Security audit"))


@route("DELETE", r"/api/security-audits/(?P<aid>\d+)", staff=True)
def delete_audit(ctx: Ctx, aid: int):
    find(ctx.data, "securityAudits", aid, "Security audit")
    ctx.data["securityAudits"] = [a for a in ctx.data["securityAudits"] if a["id"] != aid]
    return {"ok": True}


# -- feature requests --------------------------------------------------------------------------
def feature_json(ctx: Ctx, f: dict) -> dict:
    out = {k: f.get(k) for k in ("id", "title", "description", "status", "priority", "sectionTitle",
                                 "createdAt", "updatedAt")}
    out["createdBy"] = user_ref(ctx.data, f.get("createdById"))
    out["project"] = _ref(find_or_none(ctx.data, "projects", f.get("projectId")))
    out["tenant"] = _ref(find_or_none(ctx.data, "tenants", f.get("tenantId")))
    return out


@route("GET", r"/api/feature-requests", staff=True)
def list_features(ctx: Ctx):
    q, status = ctx.q("q"), ctx.q("status")
    rows = [f for f in ctx.data["featureRequests"] if matches(q, f["title"], f.get("description"))
            and (not status or f["status"] == status)]
    rows.sort(key=lambda f: f["createdAt"], reverse=True)
    return page_of(ctx, rows, "featureRequests", 30, lambda f: feature_json(ctx, f))


@route("PATCH", r"/api/feature-requests", staff=True)
def update_feature(ctx: Ctx):
    body = ctx.obj()
    feature = find(ctx.data, "featureRequests", take(body, "id", "int", required=True), "Feature request")
    feature["status"] = _choice(take(body, "status", "str", required=True), FEATURE_STATUSES, "status")
    feature["updatedAt"] = now_iso()
    return feature_json(ctx, feature)


# -- media library ----------------------------------------------------------------------------
@route("GET", r"/api/media-library", staff=True)
def media_library(ctx: Ctx):
    q, category = ctx.q("q"), ctx.q("category")
    rows = [m for m in ctx.data["mediaLibrary"] if matches(q, m["name"], m.get("description"))
            and (not category or m.get("category") == category)]
    items = [dict(m, url=ctx.url(m["url"])) for m in rows]
    categories = sorted({m["category"] for m in ctx.data["mediaLibrary"] if m.get("category")})
    return {"items": items, "categories": categories}
