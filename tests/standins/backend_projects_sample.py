"""Sample projects, work logs and work reports that show the screens' edge cases: no budget, a
budget of 0 with hours, usage at 70, 90, 92 and 120 %, a project without members, a manager
without a name, logs of 1.25 and 2.5 h (paid and unpaid, one without user, one with an empty
note), and reports with a date-only day, hours as text, only a location, a blank client name and
a tenant that is not among the tenants."""
from __future__ import annotations


def extend(data: dict, c) -> None:
    def project(pid, name, budget, tenant, manager, days, members=()):
        data["projects"].append({
            "id": pid, "name": name, "description": None, "budgetHours": budget, "tenantId": tenant,
            "managerId": manager, "createdAt": c.ago(days=days),
            "members": [{"userId": u, "role": r} for u, r in members]})

    project(4, "Budget zero", 0, 1, None, 18)
    project(5, "Usage 70", 50, 1, 2, 17, [(2, "DEVELOPER")])
    project(6, "Usage 90", 50, 2, 2, 16, [(2, "DEVELOPER")])
    project(7, "Usage 92", 50, 2, 3, 15, [(3, "MANAGER")])
    project(8, "Usage 120", 50, 3, 7, 14, [(7, "MANAGER"), (1, "DEVELOPER")])
    project(9, "Registro ore", 20, 1, 1, 13, [(1, "MANAGER"), (2, "DEVELOPER")])

    next_id = max((w["id"] for w in data["worklogs"]), default=0) + 1

    def log(pid, uid, hours, note, days, paid):
        nonlocal next_id
        data["worklogs"].append({"id": next_id, "projectId": pid, "userId": uid, "hours": hours,
                                 "note": note, "workDate": c.ago(days=days), "paid": paid})
        next_id += 1

    log(4, 1, 2, "Stima iniziale", 9, False)
    log(5, 2, 35, "Sviluppo", 8, False)
    log(6, 2, 45, "Sviluppo", 8, True)
    log(7, 3, 46, "Sviluppo", 8, False)
    log(8, 7, 60, "Sviluppo", 8, True)
    log(9, 1, 1.25, "Riunione di avvio", 4, True)
    log(9, None, 2.5, "Import dal vecchio gestionale", 3, False)
    log(9, 2, 3, "", 2, False)

    base = {"customerId": None, "technicianName": None, "descriptionText": None,
            "signatureName": None, "signatureRole": None, "signatureEmail": None, "signaturePhone": None,
            "signatureWebsite": None, "signatureVat": None, "createdById": 1, "createdAt": c.ago(days=1)}
    data["workReports"].extend([
        dict(base, id=4, title="Controllo impianto", clientName="   ", clientLocation="Genova",
             totalHours="7.25", reportDate="2024-03-05", tenantId=99),
        dict(base, id=5, title="Configurazione firewall", clientName="Nordic Foods", clientLocation=None,
             totalHours=7.5, reportDate=c.ago(days=9), tenantId=3, technicianName="Marco Rossi"),
    ])
