"""Sample data of the administration screens: users, feature requests and saved
recipients with the odd cases the client must cope with.

`add(data, clock)` is called by backend_data.fresh for the sample data; the users
below are added only with VELGRUN_ADMIN_SAMPLE=1 (tests seed them themselves). Feature
requests may carry "_createdBy" or "_project" to give those members exactly as
written (an author without e-mail, a project without name); rows in
"savedRecipients" are offered by the notification options after the users and
customers.
"""

from __future__ import annotations

import os

import backend_core
import backend_records


def _users(c) -> list[dict]:
    rows = [
        (20, "root@velgrun.test", "Rita Root", "admin", None),
        (21, "auditor@velgrun.test", "Otto Auditor", "AUDITOR", None),
        (22, "ghost@acme.test", "Gino Ghost", "CUSTOMER", 99),
        (23, "@nobody.test", None, "CUSTOMER", None),
    ]
    return [{"id": i, "email": e, "name": n, "role": r, "tenantId": t,
             "createdAt": c.ago(days=40 - i), "passwordHash": None} for i, e, n, r, t in rows]


def _feature_requests(c) -> list[dict]:
    def fr(i, title, status, days, **extra):
        row = {"id": i, "title": title, "description": None, "status": status, "priority": None,
               "sectionTitle": None, "createdById": None, "projectId": None, "tenantId": None,
               "createdAt": c.ago(days=days), "updatedAt": c.ago(days=days)}
        row.update(extra)
        return row

    return [
        fr(20, "Esportazione in XML", "WONTFIX", 2, description="Stato fuori dai quattro."),
        fr(21, "Firma digitale dei preventivi", "BACKLOG", 2.5,
           _createdBy={"id": 21, "name": "   "}),
        fr(22, "Allegati multipli nei ticket", "IN_PROGRESS", 4,
           _createdBy={"id": 23, "name": "", "email": ""}),
        fr(23, "Cruscotto per i clienti", "REVIEW", 6, _project={"id": 77}),
    ]


def _recipients() -> list[dict]:
    return [
        {"email": "Laura.Neri@partner.test", "name": "Laura Neri", "kind": "partner"},
        {"email": "laura.neri@partner.test", "name": "Laura (account vecchio)", "kind": "partner"},
        {"email": "noname@partner.test", "kind": "partner"},
        {},
    ]


def add(data: dict, c) -> None:
    # The odd users stay out of the shared sample, whose user list other screens' tests count:
    # tests seed USERS through the seed hook, and `scripts/run` shows them with VELGRUN_ADMIN_SAMPLE=1.
    if os.environ.get("VELGRUN_ADMIN_SAMPLE") == "1":
        data["users"].extend(_users(c))
    data["featureRequests"].extend(_feature_requests(c))
    data["savedRecipients"] = _recipients()
    _install()


_installed = False


def _install() -> None:
    """Lets the rows above show as written. Runs once per process."""
    global _installed
    if _installed:
        return
    _installed = True
    plain_feature_json = backend_records.feature_json

    def feature_json(ctx, f):
        out = plain_feature_json(ctx, f)
        for key in ("createdBy", "project"):
            if "_" + key in f:
                out[key] = f["_" + key]
        return out

    backend_records.feature_json = feature_json

    for r in backend_core.ROUTES:
        if r.method == "GET" and r.regex.pattern == r"/api/notifications":
            plain_options = r.func

            def options(ctx, _plain=plain_options):
                out = _plain(ctx)
                out["recipients"] = out["recipients"] + [dict(x) for x in ctx.data.get("savedRecipients", [])]
                return out

            r.func = options
