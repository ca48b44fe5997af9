"""Endpoints of the back-end peer: desktop activity (upload, summary, breakdown,
categorisation rules, work-log suggestions), projects with work logs, and work reports."""

from __future__ import annotations

import datetime as _dt
from collections import defaultdict

from backend_core import (ApiError, Ctx, apply_fields, find, find_or_none, iso, matches, page_of,
                          parse_time, route, take, user_ref)
from backend_api import now_iso

_CATEGORIES = {"code": "Development", "terminal": "Development", "konsole": "Development",
               "firefox": "Browsing", "chrome": "Browsing", "chromium": "Browsing",
               "slack": "Communication", "thunderbird": "Communication", "teams": "Communication"}


# -- activity ------------------------------------------------------------------------------
@route("POST", r"/api/activity/events")
def upload_events(ctx: Ctx):
    body = ctx.obj()
    hostname = take(body, "hostname", "str", required=True)
    events = take(body, "events", "list", required=True)
    rows = []
    for index, ev in enumerate(events):
        try:
            if not isinstance(ev, dict) or ev.get("bucket") not in ("window", "afk"):
                raise ApiError(400, "bucket")
            row = {"userId": ctx.user["id"], "hostname": hostname, "bucket": ev["bucket"],
                   "startedAt": iso(parse_time(ev.get("startedAt"))),
                   "endedAt": iso(parse_time(ev.get("endedAt"))),
                   "durationSec": take(ev, "durationSec", "num", required=True)}
            keys = ("app", "title") if ev["bucket"] == "window" else ("afkStatus",)
            for key in keys:
                row[key] = take(ev, key, "str")
        except ApiError:
            raise ApiError(400, f"Invalid event at index {index}") from None
        if row["durationSec"] < 0:
            raise ApiError(400, f"Invalid event at index {index}")
        rows.append(row)
    ident = lambda r: (r["userId"], r["hostname"], r["bucket"], r["startedAt"], r.get("app"),  # noqa: E731
                       r.get("title"), r.get("afkStatus"))
    known = {ident(r) for r in ctx.data["activity"]}
    inserted = 0
    for row in rows:
        if ident(row) not in known:
            known.add(ident(row))
            ctx.data["activity"].append(row)
            inserted += 1
    return {"ok": True, "received": len(rows), "inserted": inserted}


def _period(ctx: Ctx) -> tuple[_dt.datetime, _dt.datetime]:
    if not ctx.q("from") or not ctx.q("to"):
        raise ApiError(400, "from and to are required")
    start, end = parse_time(ctx.q("from"), "from"), parse_time(ctx.q("to"), "to")
    if end < start:
        raise ApiError(400, "Invalid range")
    return start, end


def _in_period(ctx: Ctx, start, end, bucket: str):
    """(event, seconds inside the period) for the events of one bucket kind."""
    for ev in ctx.data["activity"]:
        if ev["bucket"] != bucket:
            continue
        a, b = parse_time(ev["startedAt"]), parse_time(ev["endedAt"])
        if b <= a:
            b = a + _dt.timedelta(seconds=ev["durationSec"])
        seconds = (min(b, end) - max(a, start)).total_seconds()
        if seconds > 0:
            yield ev, int(round(seconds))


def _attribution(ctx: Ctx, ev: dict) -> dict:
    """The tenant, project and ticket that the rules give one window event."""
    text = f"{ev.get('app') or ''} {ev.get('title') or ''}".lower()
    out = {"tenantId": None, "projectId": None, "ticketId": None}
    for rule in sorted(ctx.data["rules"], key=lambda r: r["id"]):
        if rule["value"].lower() in text:
            for key in out:
                if out[key] is None and rule.get(key) is not None:
                    out[key] = rule[key]
    for coll, key in (("projects", "projectId"), ("tickets", "ticketId")):
        target = find_or_none(ctx.data, coll, out[key])
        if out["tenantId"] is None and target is not None:
            out["tenantId"] = target.get("tenantId")
    return out


def _bars(totals: dict, label: str, names: dict | None = None, id_key: str | None = None) -> list[dict]:
    rows = []
    for key, seconds in sorted(totals.items(), key=lambda kv: -kv[1]):
        row = {label: names.get(key, f"#{key}") if names is not None else key, "seconds": seconds}
        if id_key:
            row[id_key] = key
        rows.append(row)
    return rows


@route("GET", r"/api/activity/summary", staff=True)
def activity_summary(ctx: Ctx):
    start, end = _period(ctx)
    by = {k: defaultdict(int) for k in ("category", "project", "tenant", "ticket", "app", "day")}
    active = 0
    for ev, seconds in _in_period(ctx, start, end, "window"):
        active += seconds
        app = ev.get("app") or "Unknown"
        by["app"][app] += seconds
        by["category"][_CATEGORIES.get(app.lower(), "Other")] += seconds
        by["day"][ev["startedAt"][:10]] += seconds
        attr = _attribution(ctx, ev)
        for key in ("project", "tenant", "ticket"):
            if attr[key + "Id"] is not None:
                by[key][attr[key + "Id"]] += seconds
    idle = sum(s for ev, s in _in_period(ctx, start, end, "afk") if ev.get("afkStatus") == "afk")
    d = ctx.data
    days = []
    if (end - start).days <= 400:
        day = start.date()
        while day <= end.date():
            days.append({"day": day.isoformat(), "seconds": by["day"].get(day.isoformat(), 0)})
            day += _dt.timedelta(days=1)
    else:
        days = [{"day": k, "seconds": v} for k, v in sorted(by["day"].items())]
    return {
        "range": {"from": iso(start), "to": iso(end)},
        "totals": {"trackedSec": active + idle, "activeSec": active, "idleSec": idle},
        "byCategory": _bars(by["category"], "category"),
        "byProject": _bars(by["project"], "project", {p["id"]: p["name"] for p in d["projects"]}, "projectId"),
        "byTenant": _bars(by["tenant"], "tenant", {t["id"]: t["name"] for t in d["tenants"]}, "tenantId"),
        "byTicket": _bars(by["ticket"], "ticket", {t["id"]: f"#{t['id']} {t['title']}" for t in d["tickets"]},
                          "ticketId"),
        "byApp": _bars(by["app"], "app"),
        "byDay": days,
    }


@route("GET", r"/api/activity/breakdown", staff=True)
def activity_breakdown(ctx: Ctx):
    start, end = _period(ctx)
    apps: dict[str, dict[str, int]] = defaultdict(lambda: defaultdict(int))
    for ev, seconds in _in_period(ctx, start, end, "window"):
        apps[ev.get("app") or "Unknown"][ev.get("title") or ""] += seconds
    out = []
    for app, titles in apps.items():
        rows = [{"title": t, "seconds": s} for t, s in sorted(titles.items(), key=lambda kv: -kv[1])]
        out.append({"app": app, "seconds": sum(titles.values()), "titles": rows})
    out.sort(key=lambda a: -a["seconds"])
    return {"apps": out}


@route("GET", r"/api/activity/worklog-suggestions", staff=True)
def worklog_suggestions(ctx: Ctx):
    start, end = _period(ctx)
    per: dict[int, dict] = {}
    for ev, seconds in _in_period(ctx, start, end, "window"):
        pid = _attribution(ctx, ev)["projectId"]
        project = find_or_none(ctx.data, "projects", pid)
        if project is None:
            continue
        entry = per.setdefault(pid, {"seconds": 0, "titles": []})
        entry["seconds"] += seconds
        if ev.get("title") and ev["title"] not in entry["titles"] and len(entry["titles"]) < 3:
            entry["titles"].append(ev["title"])
    out = []
    for pid, entry in per.items():
        if entry["seconds"] < 60:
            continue
        logged = sum(float(w["hours"]) for w in ctx.data["worklogs"]
                     if w["projectId"] == pid and start <= parse_time(w["workDate"]) <= end)
        out.append({"projectId": pid, "projectName": find(ctx.data, "projects", pid, "Project")["name"],
                    "seconds": entry["seconds"],
                    "hours": max(0.25, round(entry["seconds"] / 900) / 4),
                    "alreadyLoggedHours": logged, "sampleTitles": entry["titles"]})
    out.sort(key=lambda s: -s["seconds"])
    return {"suggestions": out}


@route("POST", r"/api/activity/rules", staff=True)
def create_rule(ctx: Ctx):
    body = ctx.obj()
    rule = {"id": 0, "value": take(body, "value", "str", required=True).strip()}
    for key, coll in (("tenantId", "tenants"), ("projectId", "projects"), ("ticketId", "tickets")):
        rule[key] = take(body, key, "int")
        if rule[key] is not None and find_or_none(ctx.data, coll, rule[key]) is None:
            raise ApiError(400, f"Unknown {key[:-2]}")
    if all(rule[k] is None for k in ("tenantId", "projectId", "ticketId")):
        raise ApiError(400, "A target is required")
    rule["id"] = ctx.state.new_id("rules")
    ctx.data["rules"].append(rule)
    return 201, dict(rule, createdAt=now_iso())


@route("POST", r"/api/activity/recategorize", staff=True)
def recategorize(ctx: Ctx):
    updated = sum(1 for ev in ctx.data["activity"] if ev["bucket"] == "window"
                  and any(v is not None for v in _attribution(ctx, ev).values()))
    return {"ok": True, "updated": updated}


# -- projects ------------------------------------------------------------------------------
PROJECT_FIELDS = {"name": "str", "description": "str", "budgetHours": "num", "tenantId": "int",
                  "managerId": "int"}


def worklog_json(ctx: Ctx, w: dict) -> dict:
    return {"id": w["id"], "projectId": w["projectId"], "hours": w["hours"], "note": w["note"],
            "workDate": w["workDate"], "paid": w["paid"], "userId": w["userId"],
            "user": user_ref(ctx.data, w["userId"])}


def project_json(ctx: Ctx, p: dict, detail: bool = False) -> dict:
    logs = sorted((w for w in ctx.data["worklogs"] if w["projectId"] == p["id"]),
                  key=lambda w: w["workDate"], reverse=True)
    members = [m for m in p["members"] if find_or_none(ctx.data, "users", m["userId"])]
    tenant = find_or_none(ctx.data, "tenants", p["tenantId"])
    out = {k: p[k] for k in ("id", "name", "description", "budgetHours", "tenantId", "createdAt",
                             "managerId")}
    out["manager"] = user_ref(ctx.data, p["managerId"])
    out["tenant"] = tenant and {"id": tenant["id"], "name": tenant["name"]}
    out["_count"] = {"members": len(members), "workLogs": len(logs)}
    if detail:
        out["members"] = [{"role": m["role"], "user": user_ref(ctx.data, m["userId"])} for m in members]
        out["workLogs"] = [worklog_json(ctx, w) for w in logs]
    return out


def _save_project(ctx: Ctx, project: dict, create: bool) -> None:
    apply_fields(project, ctx.obj(), PROJECT_FIELDS, create=create, required=("name", "tenantId"))
    project["name"] = project["name"].strip()
    if find_or_none(ctx.data, "tenants", project["tenantId"]) is None:
        raise ApiError(400, "Unknown tenant")
    if project["managerId"] is not None and find_or_none(ctx.data, "users", project["managerId"]) is None:
        raise ApiError(400, "Unknown user")
    if project["budgetHours"] is not None and project["budgetHours"] < 0:
        raise ApiError(400, "Invalid budgetHours")


@route("GET", r"/api/projects", staff=True)
def list_projects(ctx: Ctx):
    q = ctx.q("q")
    rows = [p for p in ctx.data["projects"] if matches(q, p["name"], p["description"])]
    rows.sort(key=lambda p: p["createdAt"], reverse=True)
    return page_of(ctx, rows, "projects", 20, lambda p: project_json(ctx, p))


@route("GET", r"/api/projects/(?P<pid>\d+)", staff=True)
def get_project(ctx: Ctx, pid: int):
    return project_json(ctx, find(ctx.data, "projects", pid, "Project"), detail=True)


@route("POST", r"/api/projects", staff=True)
def create_project(ctx: Ctx):
    project = {"id": 0, "createdAt": now_iso(), "members": []}
    _save_project(ctx, project, True)
    project["id"] = ctx.state.new_id("projects")
    if project["managerId"] is not None:
        project["members"].append({"userId": project["managerId"], "role": "MANAGER"})
    ctx.data["projects"].append(project)
    return 201, project_json(ctx, project, detail=True)


@route("PATCH", r"/api/projects/(?P<pid>\d+)", staff=True)
def update_project(ctx: Ctx, pid: int):
    project = find(ctx.data, "projects", pid, "Project")
    changed = dict(project)
    _save_project(ctx, changed, False)
    project.update(changed)
    return project_json(ctx, project, detail=True)


@route("DELETE", r"/api/projects/(?P<pid>\d+)", staff=True)
def delete_project(ctx: Ctx, pid: int):
    find(ctx.data, "projects", pid, "Project")
    ctx.data["projects"] = [p for p in ctx.data["projects"] if p["id"] != pid]
    ctx.data["worklogs"] = [w for w in ctx.data["worklogs"] if w["projectId"] != pid]
    ctx.data["rules"] = [r for r in ctx.data["rules"] if r.get("projectId") != pid]
    return {"ok": True}


def _worklog_fields(ctx: Ctx, log: dict, body: dict, create: bool) -> None:
    if create or "hours" in body:
        hours = take(body, "hours", "num", required=True)
        if hours <= 0 or hours > 24:
            raise ApiError(400, "Invalid hours")
        log["hours"] = hours
    if create or "workDate" in body:
        log["workDate"] = take(body, "workDate", "date", required=True)
    if "note" in body or create:
        note = take(body, "note", "str")
        log["note"] = note.strip() if note and note.strip() else None
    if "paid" in body:
        log["paid"] = take(body, "paid", "bool", required=True)
    if "userId" in body:
        uid = take(body, "userId", "int")
        if uid is not None:
            if find_or_none(ctx.data, "users", uid) is None:
                raise ApiError(400, "Unknown user")
            log["userId"] = uid


def _worklog(ctx: Ctx, pid: int) -> dict:
    find(ctx.data, "projects", pid, "Project")
    log = find(ctx.data, "worklogs", ctx.qint("logId", required=True), "Work log")
    if log["projectId"] != pid:
        raise ApiError(404, "Work log not found")
    return log


@route("POST", r"/api/projects/(?P<pid>\d+)/worklogs", staff=True)
def add_worklog(ctx: Ctx, pid: int):
    find(ctx.data, "projects", pid, "Project")
    log = {"id": 0, "projectId": pid, "userId": ctx.user["id"], "paid": False}
    _worklog_fields(ctx, log, ctx.obj(), True)
    log["id"] = ctx.state.new_id("worklogs")
    ctx.data["worklogs"].append(log)
    return 201, worklog_json(ctx, log)


@route("PATCH", r"/api/projects/(?P<pid>\d+)/worklogs", staff=True)
def update_worklog(ctx: Ctx, pid: int):
    log = _worklog(ctx, pid)
    changed = dict(log)
    _worklog_fields(ctx, changed, ctx.obj(), False)
    log.update(changed)
    return worklog_json(ctx, log)


@route("DELETE", r"/api/projects/(?P<pid>\d+)/worklogs", staff=True)
def delete_worklog(ctx: Ctx, pid: int):
    log = _worklog(ctx, pid)
    ctx.data["worklogs"] = [w for w in ctx.data["worklogs"] if w is not log]
    return {"ok": True}


# -- work reports --------------------------------------------------------------------------
REPORT_FIELDS = {"title": "str", "clientName": "str", "clientLocation": "str", "customerId": "int",
                 "technicianName": "str", "descriptionText": "str", "totalHours": "num",
                 "reportDate": "date", "tenantId": "int", "signatureName": "str", "signatureRole": "str",
                 "signatureEmail": "str", "signaturePhone": "str", "signatureWebsite": "str",
                 "signatureVat": "str"}


def report_json(ctx: Ctx, r: dict) -> dict:
    out = {"id": r["id"]}
    out.update({k: r.get(k) for k in REPORT_FIELDS})
    out["createdById"], out["createdAt"] = r.get("createdById"), r.get("createdAt")
    tenant = find_or_none(ctx.data, "tenants", r.get("tenantId"))
    customer = find_or_none(ctx.data, "customers", r.get("customerId"))
    out["tenant"] = tenant and {"id": tenant["id"], "url": tenant["url"], "name": tenant["name"]}
    out["customer"] = customer and {"id": customer["id"], "name": customer["name"]}
    out["createdBy"] = user_ref(ctx.data, r.get("createdById"))
    return out


def _save_report(ctx: Ctx, report: dict, create: bool) -> None:
    apply_fields(report, ctx.obj(), REPORT_FIELDS, create=create, required=("title",))
    report["title"] = report["title"].strip()
    if report.get("totalHours") is not None and report["totalHours"] < 0:
        raise ApiError(400, "Invalid totalHours")
    for key, coll in (("tenantId", "tenants"), ("customerId", "customers")):
        if report.get(key) is not None and find_or_none(ctx.data, coll, report[key]) is None:
            raise ApiError(400, f"Unknown {key[:-2]}")


@route("GET", r"/api/workreports", staff=True)
def list_reports(ctx: Ctx):
    q, tenant = ctx.q("q"), ctx.qint("tenantId")
    rows = [r for r in ctx.data["workReports"]
            if matches(q, r["title"], r.get("clientName"), r.get("clientLocation"),
                       r.get("technicianName"), r.get("descriptionText"))
            and (tenant is None or r.get("tenantId") == tenant)]
    rows.sort(key=lambda r: r.get("reportDate") or r.get("createdAt") or "", reverse=True)
    return {"workReports": [report_json(ctx, r) for r in rows], "total": len(rows)}


@route("POST", r"/api/workreports", staff=True)
def create_report(ctx: Ctx):
    report = {"id": 0, "createdById": ctx.user["id"], "createdAt": now_iso()}
    _save_report(ctx, report, True)
    report["id"] = ctx.state.new_id("workReports")
    ctx.data["workReports"].append(report)
    return 201, report_json(ctx, report)


@route("PATCH", r"/api/workreports/(?P<rid>\d+)", staff=True)
def update_report(ctx: Ctx, rid: int):
    report = find(ctx.data, "workReports", rid, "Work report")
    changed = dict(report)
    _save_report(ctx, changed, False)
    report.update(changed)
    return report_json(ctx, report)


@route("DELETE", r"/api/workreports/(?P<rid>\d+)", staff=True)
def delete_report(ctx: Ctx, rid: int):
    find(ctx.data, "workReports", rid, "Work report")
    ctx.data["workReports"] = [r for r in ctx.data["workReports"] if r["id"] != rid]
    return {"ok": True}

