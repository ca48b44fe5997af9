"""Further sample assets and jobs of the back-end peer: the asset kinds "GENERIC_WEB",
"MOBILE_APP" and "OTHER", an asset whose address is an empty text, jobs assigned to a customer,
a job scheduled at 23:30 UTC, and more planned jobs than one page of 30 holds."""
from __future__ import annotations


def extend(data: dict, c) -> None:
    data["assets"] += [
        {"id": 5, "name": "Sito vetrina", "type": "GENERIC_WEB", "url": "https://bellavista.test",
         "repoUrl": None, "notes": None, "tenantId": 2, "plans": 1, "createdAt": c.ago(days=60)},
        {"id": 6, "name": "App prenotazioni", "type": "MOBILE_APP", "url": "",
         "repoUrl": "https://git.velgrun.test/bellavista/app", "notes": None, "tenantId": 2, "plans": 0,
         "createdAt": c.ago(days=40)},
        {"id": 7, "name": "Stampante di rete", "type": "OTHER", "url": None, "repoUrl": None,
         "notes": "Secondo piano.", "tenantId": 3, "plans": 0, "createdAt": c.ago(days=30)},
    ]

    def job(i, title, status, prio, asset, tenant, assignee, sched=None, created=None):
        return {"id": i, "title": title, "description": None, "status": status, "priority": prio,
                "scheduledFor": sched, "startedAt": None, "completedAt": None, "billable": None,
                "tenantId": tenant, "assetId": asset, "assigneeId": assignee, "requestedById": None,
                "createdAt": created or c.ago(days=20)}

    data["jobs"] += [
        job(7, "Verifica backup app", "SCHEDULED", "MEDIUM", 6, 2, 4, sched="2025-03-01T23:30:00.000Z"),
        job(8, "Controllo toner", "ON_HOLD", "LOW", 7, 3, 7),
    ]
    # More planned jobs than one page holds: the first 30 of the reply are all a list shows. They are
    # the oldest, so the list of every status still shows the jobs above.
    for n in range(31):
        data["jobs"].append(job(100 + n, f"Controllo periodico {n + 1}", "PLANNED", "LOW", 5, 2,
                                3 if n % 2 else None, created=c.ago(days=700 + n)))
