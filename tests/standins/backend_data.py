"""In-memory sample data of the local back-end peer.

`fresh(sample=True)` builds a new, independent copy every time it is called;
the peer calls it at start and on every reset. Times are relative to the
moment of the call, so "opened today" and "stale for more than a week" stay
true whenever the peer runs. Media addresses are stored as paths starting
with "/media/"; the server turns them into absolute addresses of itself.
"""

from __future__ import annotations

import datetime as _dt
import hashlib
import os

from backend_quotes_sample import add_quotes
import backend_activity_sample
import backend_projects_sample

UTC = _dt.timezone.utc


def iso(moment: _dt.datetime) -> str:
    """ISO-8601 text in UTC with milliseconds and a trailing Z."""
    moment = moment.astimezone(UTC)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + f"{moment.microsecond // 1000:03d}Z"


def hash_password(password: str, salt: bytes | None = None) -> str:
    """Salted PBKDF2 digest; the peer never keeps a password in clear."""
    salt = salt if salt is not None else os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 10_000)
    return salt.hex() + ":" + digest.hex()


class _Clock:
    def __init__(self) -> None:
        self.now = _dt.datetime.now(UTC).replace(microsecond=0)

    def ago(self, days: float = 0, hours: float = 0, minutes: float = 0) -> str:
        return iso(self.now - _dt.timedelta(days=days, hours=hours, minutes=minutes))

    def ahead(self, days: float = 0) -> str:
        return iso(self.now + _dt.timedelta(days=days))


def _users(c: _Clock) -> list[dict]:
    rows = [
        (1, "admin@velgrun.test", "Ada Admin", "ADMIN", None),
        (2, "marco@velgrun.test", "Marco Rossi", "ADMIN", None),
        (3, "giulia@velgrun.test", "Giulia Bianchi", "ADMIN", None),
        (4, "customer@acme.test", "Carla Cliente", "CUSTOMER", 1),
        (5, "bob@acme.test", "Bob Bauer", "CUSTOMER", 1),
        (6, "anna@bellavista.test", "Anna Verdi", "CUSTOMER", 2),
        (7, "luca@nordicfoods.test", None, "CUSTOMER", 3),
    ]
    return [
        {"id": i, "email": e, "name": n, "role": r, "tenantId": t,
         "createdAt": c.ago(days=200 - i * 10), "passwordHash": None}
        for i, e, n, r, t in rows
    ]


def _tenants(c: _Clock) -> list[dict]:
    return [
        {"id": 1, "url": "acme", "name": "Acme S.r.l.", "logoUrl": "/media/logo-acme.png",
         "primaryColor": "#6366f1", "secondaryColor": "#22d3ee", "backgroundColor": "#0f172a",
         "surfaceColor": "#1e293b", "sidebarTextColor": "#e2e8f0", "contentBgColor": "#111827",
         "textColor": "#f8fafc", "fontFamily": "Inter", "createdAt": c.ago(days=400)},
        {"id": 2, "url": "bellavista", "name": "Hotel Bellavista", "logoUrl": "/media/logo-bellavista.png",
         "primaryColor": "#f59e0b", "secondaryColor": None, "backgroundColor": None,
         "surfaceColor": None, "sidebarTextColor": None, "contentBgColor": None,
         "textColor": None, "fontFamily": None, "createdAt": c.ago(days=300)},
        {"id": 3, "url": "nordicfoods", "name": "Nordic Foods", "logoUrl": None,
         "primaryColor": None, "secondaryColor": None, "backgroundColor": None,
         "surfaceColor": None, "sidebarTextColor": None, "contentBgColor": None,
         "textColor": None, "fontFamily": None, "createdAt": c.ago(days=90)},
    ]


def _tickets(c: _Clock) -> list[dict]:
    def t(i, title, desc, status, prio, created, updated, opener, assignee, tenant,
          cc=(), media=(), skip=False):
        return {"id": i, "title": title, "description": desc, "status": status, "priority": prio,
                "createdAt": created, "updatedAt": updated, "openedById": opener,
                "assigneeId": assignee, "tenantId": tenant, "agentSkip": skip,
                "ccUserIds": list(cc), "media": list(media)}

    return [
        t(1, "Il sito non si carica", "La home page restituisce un errore 502 da stamattina.",
          "OPEN", "HIGH", c.ago(hours=3), c.ago(hours=1), 4, None, 1, cc=[5],
          media=[{"id": 1, "name": "errore-502.png", "url": "/media/errore-502.png", "type": "image/png"}]),
        t(2, "Certificato SSL in scadenza", "Il certificato scade tra pochi giorni.",
          "IN_PROGRESS", "MEDIUM", c.ago(days=2), c.ago(days=1), 4, 2, 1),
        t(3, "Modulo contatti non invia e-mail", None,
          "OPEN", "MEDIUM", c.ago(days=12), c.ago(days=10), 5, 1, 1,
          media=[{"id": 2, "name": "log-smtp.txt", "url": "/media/log-smtp.txt", "type": "text/plain"}]),
        t(4, "Richiesta nuova pagina offerte", "Vorremmo una pagina per le offerte estive.",
          "RESOLVED", "LOW", c.ago(days=20), c.ago(days=4), 6, 3, 2, cc=[1]),
        t(5, "Prenotazioni duplicate", "Alcune prenotazioni compaiono due volte nel pannello.",
          "OPEN", "HIGH", c.ago(days=9), c.ago(days=8), 6, None, 2,
          media=[{"id": 3, "name": "duplicati.png", "url": "/media/duplicati.png", "type": "image/png"},
                 {"id": 4, "name": "export.pdf", "url": "/media/export.pdf", "type": "application/pdf"},
                 {"id": 5, "name": "schermata.png", "url": "/media/schermata.png", "type": None}]),
        t(6, "Backup notturno fallito", "Il job di backup è terminato con errore.",
          "CLOSED", "HIGH", c.ago(days=30), c.ago(days=25), 2, 2, 3, skip=True),
        t(7, "Aggiornare plugin WordPress", None,
          "OPEN", "LOW", c.ago(minutes=40), c.ago(minutes=40), 1, 3, 2),
        t(8, "Errore di login per alcuni utenti", "Dopo l'ultimo rilascio alcuni utenti non accedono.",
          "IN_PROGRESS", "HIGH", c.ago(days=5), c.ago(hours=6), 5, 1, 1, cc=[4, 2]),
        t(9, "Fattura di marzo", "Potete inviarci di nuovo la fattura?",
          "CLOSED", "LOW", c.ago(days=45), c.ago(days=40), 4, 1, 1),
        t(10, "Lentezza del gestionale", "Le pagine impiegano 10 secondi ad aprirsi.",
          "OPEN", "MEDIUM", c.ago(days=1), c.ago(hours=20), 7, None, 3),
        t(11, "Nuovo account per il reparto vendite", None,
          "RESOLVED", "MEDIUM", c.ago(days=6), c.ago(days=2), 7, 2, 3),
        t(12, "Migrazione server interna", "Spostare i servizi interni sul nuovo host.",
          "OPEN", "MEDIUM", c.ago(days=15), c.ago(days=14), 1, 1, None),
    ]


def _comments(c: _Clock) -> list[dict]:
    def cm(i, ticket, user, body, created, author="", media=()):
        return {"id": i, "ticketId": ticket, "userId": user, "author": author, "body": body,
                "createdAt": created, "media": list(media)}

    return [
        cm(1, 1, 4, "Vi allego la schermata dell'errore.", c.ago(hours=2, minutes=50), "Carla Cliente",
           media=[{"id": 6, "name": "dettaglio.png", "url": "/media/dettaglio.png", "type": "image/png"}]),
        cm(2, 1, 1, "Stiamo verificando, vi aggiorniamo a breve.", c.ago(hours=2), "Ada Admin"),
        cm(3, 2, 2, "Rinnovo avviato, serve la conferma del DNS.", c.ago(days=1, hours=3), "Marco Rossi"),
        cm(4, 2, 4, "Confermato, grazie!", c.ago(days=1), "Carla Cliente"),
        cm(5, 3, None, "Messaggio importato dalla casella di posta.", c.ago(days=11), "Supporto via e-mail"),
        cm(6, 4, 3, "Pagina pubblicata, fateci sapere se va bene.", c.ago(days=4), "Giulia Bianchi"),
        cm(7, 5, 6, "Succede soprattutto il lunedì.", c.ago(days=8, hours=2), "Anna Verdi"),
        cm(8, 6, 2, "Spazio su disco esaurito, liberato e rilanciato.", c.ago(days=26), "Marco Rossi"),
        cm(9, 6, 2, "Backup completato correttamente.", c.ago(days=25), "Marco Rossi"),
        cm(10, 8, 5, "Anche io ho lo stesso problema.", c.ago(days=4), "Bob Bauer"),
        cm(11, 8, 1, "Abbiamo individuato la causa: cache della sessione.", c.ago(hours=6), "Ada Admin",
           media=[{"id": 7, "name": "grafico-sessioni.png", "url": "/media/grafico-sessioni.png",
                   "type": "image/png"},
                  {"id": 8, "name": "analisi.pdf", "url": "/media/analisi.pdf", "type": "application/pdf"}]),
        cm(12, 9, 1, "Inviata di nuovo all'indirizzo amministrativo.", c.ago(days=41), "Ada Admin"),
        cm(13, 11, 2, "Account creato: vendite@nordicfoods.test", c.ago(days=2), "Marco Rossi"),
    ]


def _agent_notes(c: _Clock) -> list[dict]:
    rows = [
        (1, 1, "warning", "Priorità alta e nessun assegnatario da 3 ore.", c.ago(hours=2, minutes=30)),
        (2, 1, "info", "Ticket simile: #8 (errore di login).", c.ago(hours=2, minutes=29)),
        (3, 2, "success", "Rinnovo del certificato pianificato.", c.ago(days=1)),
        (4, 5, "error", "Impossibile contattare il server delle prenotazioni.", c.ago(days=8)),
        (5, 8, "info", "Risposta suggerita inviata all'assegnatario.", c.ago(days=3)),
    ]
    return [{"id": i, "ticketId": t, "kind": k, "body": b, "createdAt": at} for i, t, k, b, at in rows]


def _projects(c: _Clock) -> tuple[list[dict], list[dict]]:
    projects = [
        {"id": 1, "name": "Portale clienti Acme", "description": "Nuovo portale per i clienti di Acme.",
         "budgetHours": 120, "tenantId": 1, "managerId": 1, "createdAt": c.ago(days=60),
         "members": [{"userId": 1, "role": "MANAGER"}, {"userId": 2, "role": "DEVELOPER"},
                     {"userId": 4, "role": "CLIENT"}]},
        {"id": 2, "name": "Sito Hotel Bellavista", "description": None,
         "budgetHours": 40.5, "tenantId": 2, "managerId": 3, "createdAt": c.ago(days=35),
         "members": [{"userId": 3, "role": "MANAGER"}]},
        {"id": 3, "name": "Manutenzione Nordic Foods", "description": "Assistenza continuativa.",
         "budgetHours": None, "tenantId": 3, "managerId": None, "createdAt": c.ago(days=20),
         "members": []},
    ]
    logs = [
        {"id": 1, "projectId": 1, "userId": 1, "hours": 3.5, "note": "Analisi requisiti",
         "workDate": c.ago(days=10), "paid": True},
        {"id": 2, "projectId": 1, "userId": 2, "hours": 6, "note": "Sviluppo area riservata",
         "workDate": c.ago(days=3), "paid": False},
        {"id": 3, "projectId": 1, "userId": 2, "hours": 1.25, "note": None,
         "workDate": c.ago(hours=5), "paid": False},
        {"id": 4, "projectId": 2, "userId": 3, "hours": 2, "note": "Nuova galleria fotografica",
         "workDate": c.ago(days=7), "paid": True},
    ]
    return projects, logs


def _work_reports(c: _Clock) -> list[dict]:
    base = {"signatureName": "Ada Admin", "signatureRole": "Responsabile tecnico",
            "signatureEmail": "admin@velgrun.test", "signaturePhone": "+39 011 555 0100",
            "signatureWebsite": "https://velgrun.test", "signatureVat": "IT01234567890"}
    return [
        dict(base, id=1, title="Intervento server di posta", clientName="Acme S.r.l.",
             clientLocation="Torino", customerId=1, technicianName="Marco Rossi",
             descriptionText="Sostituzione del relay SMTP e verifica delle code.",
             totalHours=4.5, reportDate=c.ago(days=6), tenantId=1, createdById=2,
             createdAt=c.ago(days=6)),
        dict(base, id=2, title="Installazione access point", clientName="Hotel Bellavista",
             clientLocation="Sanremo", customerId=2, technicianName="Giulia Bianchi",
             descriptionText="Tre access point al secondo piano.", totalHours=8,
             reportDate=c.ago(days=15), tenantId=2, createdById=3, createdAt=c.ago(days=15)),
        dict(base, id=3, title="Verifica backup", clientName=None, clientLocation=None,
             customerId=None, technicianName=None, descriptionText=None, totalHours=None,
             reportDate=None, tenantId=None, createdById=1, createdAt=c.ago(days=2),
             signatureName=None, signatureRole=None, signatureEmail=None, signaturePhone=None,
             signatureWebsite=None, signatureVat=None),
    ]


def _contact(i, label, name, role, phone, email, notes=None):
    return {"id": i, "label": label, "name": name, "role": role, "phone": phone,
            "email": email, "notes": notes}


def _customers(c: _Clock) -> list[dict]:
    return [
        {"id": 1, "name": "Acme S.r.l.", "location": "Torino", "email": "info@acme.test",
         "phone": "+39 011 555 0101", "website": "https://acme.test", "vat": "IT09876543210",
         "description": "Cliente storico.\nContratto di assistenza annuale.", "tenantId": 1,
         "contacts": [_contact(1, "Amministrazione", "Carla Cliente", "Responsabile", "+39 011 555 0102",
                               "customer@acme.test"),
                      _contact(2, "IT", "Bob Bauer", "Sistemista", None, "bob@acme.test", "Reperibile al mattino")],
         "createdAt": c.ago(days=380)},
        {"id": 2, "name": "Hotel Bellavista", "location": "Sanremo", "email": "booking@bellavista.test",
         "phone": None, "website": None, "vat": None, "description": None, "tenantId": 2,
         "contacts": [_contact(3, None, "Anna Verdi", None, None, "anna@bellavista.test")],
         "createdAt": c.ago(days=290)},
        {"id": 3, "name": "Nordic Foods", "location": "Oslo", "email": None, "phone": None,
         "website": "https://nordicfoods.test", "vat": "NO123456789", "description": None,
         "tenantId": 3, "contacts": [], "createdAt": c.ago(days=85)},
        {"id": 4, "name": "Studio Legale Neri", "location": "Milano", "email": "segreteria@neri.test",
         "phone": "+39 02 555 0199", "website": None, "vat": None, "description": "Potenziale cliente.",
         "tenantId": None, "contacts": [], "createdAt": c.ago(days=10)},
    ]


def _suppliers(c: _Clock) -> list[dict]:
    return [
        {"id": 1, "name": "HostItalia", "email": "support@hostitalia.test", "phone": "+39 06 555 0111",
         "website": "https://hostitalia.test", "vat": "IT11122233344", "category": "Hosting",
         "tenantId": None, "createdAt": c.ago(days=500),
         "contacts": [_contact(4, "Supporto", "Paolo Server", "Tecnico", "+39 06 555 0112",
                               "paolo@hostitalia.test")]},
        {"id": 2, "name": "DomainHub", "email": "billing@domainhub.test", "phone": None, "website": None,
         "vat": None, "category": "Domini", "tenantId": 1, "createdAt": c.ago(days=210), "contacts": []},
        {"id": 3, "name": "Stampa Rapida", "email": None, "phone": "+39 011 555 0177", "website": None,
         "vat": None, "category": None, "tenantId": 2, "createdAt": c.ago(days=30), "contacts": []},
    ]


def _quotes(c: _Clock) -> list[dict]:
    def item(i, title, qty, price, kind="ONE_SHOT", disc=None, tbd=None, order=0):
        return {"id": i, "title": title, "description": None, "quantity": qty, "unitPrice": price,
                "discountPct": disc, "kind": kind, "unit": "pz", "priceTbdText": tbd, "sortOrder": order}

    base = {"clientAddress": None, "introText": None, "technicalProposal": None,
            "economicNotes": None, "hostingDetails": None, "version": 1, "currency": "EUR",
            "globalDiscountPct": None, "depositAmount": None, "totalOneShotOverride": None,
            "totalRecurringOverride": None, "validUntil": None, "customerId": None, "createdById": 1}
    return [
        dict(base, id=1, title="Restyling sito Acme", quoteNumber="2025-001", clientName="Carla Cliente",
             clientCompany="Acme S.r.l.", clientAddress="Via Roma 1, Torino",
             introText="Gentile cliente, di seguito la nostra proposta.",
             technicalProposal="Nuovo tema, ottimizzazione delle prestazioni.", status="SENT",
             quoteType="WEB_DEVELOPMENT", language="IT", globalDiscountPct=10, depositAmount=500,
             validUntil=c.ahead(days=30), customerId=1, createdAt=c.ago(days=14), updatedAt=c.ago(days=13),
             items=[item(1, "Progettazione grafica", 2, 100, disc=10, order=1),
                    item(2, "Sviluppo", 1, 50, order=2),
                    item(3, "Hosting annuale", 12, 15, kind="RECURRING", order=3)]),
        dict(base, id=2, title="Rete Wi-Fi hotel", quoteNumber="2025-002", clientName="Anna Verdi",
             clientCompany="Hotel Bellavista", status="DRAFT", quoteType="SYSTEM_ADMINISTRATION",
             language="IT", createdAt=c.ago(days=3), updatedAt=c.ago(days=2), customerId=2,
             items=[item(4, "Access point", 3, 180.5, order=1),
                    item(5, "Cablaggio", 1, 0, tbd="Da definire dopo il sopralluogo", order=2)]),
        dict(base, id=3, title="Maintenance plan", quoteNumber=None, clientName="Nordic Foods",
             clientCompany=None, status="ACCEPTED", quoteType="MIXED", language="EN", currency="USD",
             totalOneShotOverride=1000, createdAt=c.ago(days=40), updatedAt=None, customerId=3,
             createdById=2, items=[]),
        dict(base, id=4, title="Sito vetrina studio legale", quoteNumber="2024-118", clientName=None,
             clientCompany="Studio Legale Neri", status="REJECTED", quoteType="WEB_DEVELOPMENT",
             language="IT", createdAt=c.ago(days=70), updatedAt=c.ago(days=60), customerId=4,
             items=[item(6, "Sito cinque pagine", 1, 1200, order=1)]),
    ]


def _maintenance(c: _Clock) -> tuple[list[dict], list[dict]]:
    assets = [
        {"id": 1, "name": "acme.test", "type": "WORDPRESS", "url": "https://acme.test",
         "repoUrl": None, "notes": "Aggiornamenti il primo lunedì del mese.", "tenantId": 1,
         "plans": 2, "createdAt": c.ago(days=300)},
        {"id": 2, "name": "Portale clienti", "type": "NEXTJS", "url": "https://portal.acme.test",
         "repoUrl": "https://git.velgrun.test/acme/portal", "notes": None, "tenantId": 1,
         "plans": 0, "createdAt": c.ago(days=50)},
        {"id": 3, "name": "Booking API", "type": "BACKEND_API", "url": None, "repoUrl": None,
         "notes": None, "tenantId": 2, "plans": 1, "createdAt": c.ago(days=120)},
        {"id": 4, "name": "Server interno", "type": "INFRASTRUCTURE", "url": None, "repoUrl": None,
         "notes": "Debian, in sala server.", "tenantId": 3, "plans": 0, "createdAt": c.ago(days=80)},
    ]

    def job(i, title, status, prio, asset, tenant, assignee, requester, sched=None, started=None,
            done=None, billable=None, desc=None, created=None):
        return {"id": i, "title": title, "description": desc, "status": status, "priority": prio,
                "scheduledFor": sched, "startedAt": started, "completedAt": done, "billable": billable,
                "tenantId": tenant, "assetId": asset, "assigneeId": assignee, "requestedById": requester,
                "createdAt": created or c.ago(days=10)}

    jobs = [
        job(1, "Aggiornamento core WordPress", "PLANNED", "MEDIUM", 1, 1, 2, 4, sched=c.ahead(days=5)),
        job(2, "Rinnovo certificato", "SCHEDULED", "HIGH", 1, 1, 2, None, sched=c.ahead(days=1),
            billable=True),
        job(3, "Migrazione a Node 20", "IN_PROGRESS", "MEDIUM", 2, 1, 1, None, started=c.ago(days=2),
            desc="Aggiornare le dipendenze e i test."),
        job(4, "Ottimizzazione query", "ON_HOLD", "LOW", 3, 2, None, 6),
        job(5, "Backup off-site", "COMPLETED", "HIGH", 4, 3, 2, 7, started=c.ago(days=9),
            done=c.ago(days=8), billable=False),
        job(6, "Audit accessi", "CANCELED", "LOW", 4, 3, None, None),
    ]
    return assets, jobs


def _security_audits(c: _Clock) -> list[dict]:
    return [
        {"id": 1, "title": "Audit annuale Acme", "clientName": "Acme S.r.l.", "clientEmail": "info@acme.test",
         "auditDate": c.ago(days=20), "tenantId": 1, "createdById": 1,
         "signatureName": "Ada Admin", "signatureRole": "Security lead", "signatureEmail": "admin@velgrun.test",
         "signaturePhone": None, "signatureWebsite": None, "signatureVat": None,
         "auditData": {"score": 82, "tlsVersion": "TLS 1.3", "openPorts": [22, 80, 443],
                       "findings": [{"severity": "medium", "title": "SSH con password abilitata",
                                     "fixed": False},
                                    {"severity": "low", "title": "Header HSTS mancante", "fixed": True}],
                       "notes": None},
         "createdAt": c.ago(days=20), "updatedAt": c.ago(days=19)},
        {"id": 2, "title": "Verifica rete hotel", "clientName": "Hotel Bellavista", "clientEmail": None,
         "auditDate": None, "tenantId": 2, "createdById": 3, "signatureName": None, "signatureRole": None,
         "signatureEmail": None, "signaturePhone": None, "signatureWebsite": None, "signatureVat": None,
         "auditData": [{"check": "WPA3", "passed": True}, {"check": "Rete ospiti isolata", "passed": False}],
         "createdAt": c.ago(days=5), "updatedAt": None},
        {"id": 3, "title": "Bozza audit interno", "clientName": None, "clientEmail": None,
         "auditDate": c.ago(days=1), "tenantId": None, "createdById": None, "signatureName": None,
         "signatureRole": None, "signatureEmail": None, "signaturePhone": None, "signatureWebsite": None,
         "signatureVat": None, "auditData": None, "createdAt": c.ago(days=1), "updatedAt": None},
    ]


def _feature_requests(c: _Clock) -> list[dict]:
    def fr(i, title, status, by, project, tenant, desc=None, prio=None, days=10):
        return {"id": i, "title": title, "description": desc, "status": status, "priority": prio,
                "sectionTitle": None, "createdById": by, "projectId": project, "tenantId": tenant,
                "createdAt": c.ago(days=days), "updatedAt": c.ago(days=days - 1)}

    return [
        fr(1, "Esportazione ticket in CSV", "BACKLOG", 4, 1, 1, "Per i report mensili.", "MEDIUM", 30),
        fr(2, "Notifiche push su mobile", "IN_PROGRESS", 5, 1, 1, None, "HIGH", 20),
        fr(3, "Tema scuro per il portale", "REVIEW", 6, 2, 2, "Richiesto da più utenti.", None, 12),
        fr(4, "Accesso con SSO", "DONE", None, None, 3, None, "LOW", 8),
        fr(5, "Calendario condiviso", "BACKLOG", 7, None, None, "   ", None, 3),
    ]


def _media_library(c: _Clock) -> list[dict]:
    rows = [
        (1, "logo-velgrun.png", "/media/logo-velgrun.png", "image/png", 4096, "Loghi", "Logo principale"),
        (2, "banner-estate.png", "/media/banner-estate.png", "image/png", 183_500, "Banner", None),
        (3, "listino-2025.pdf", "/media/listino-2025.pdf", "application/pdf", 2_516_582, "Documenti", None),
        (4, "team.png", "/media/team.png", "image/png", 920, "Foto", "Foto di gruppo"),
        (5, "contratto-tipo.pdf", "/media/contratto-tipo.pdf", "application/pdf", 64_000, "Documenti", None),
        (6, "note.txt", "/media/note.txt", "text/plain", 0, None, None),
    ]
    return [{"id": i, "name": n, "url": u, "mimeType": m, "size": s, "category": cat, "description": d,
             "createdAt": c.ago(days=60 - i * 5)} for i, n, u, m, s, cat, d in rows]


def _activity(c: _Clock) -> list[dict]:
    """Desktop activity of the last two weeks, as uploaded by user 1's machine."""
    pattern = [
        ("Code", "portal.ts — velgrun-portal", 2400),
        ("Firefox", "Acme S.r.l. — Pannello di controllo", 1500),
        ("Slack", "#supporto — Velgrun", 600),
        ("Terminal", "ssh bellavista-booking", 900),
        ("Firefox", "Ticket #5 Prenotazioni duplicate", 1200),
        ("Thunderbird", "Posta in arrivo", 300),
    ]
    events = []
    for day in range(13, -1, -1):
        start = c.now - _dt.timedelta(days=day, hours=2) if day else c.now - _dt.timedelta(minutes=95)
        for k, (app, title, secs) in enumerate(pattern):
            if day == 0 and k >= 3:
                break
            secs = int(secs * (0.5 + ((day * 7 + k * 3) % 10) / 10))
            if day == 0:
                secs = 1500
            end = start + _dt.timedelta(seconds=secs)
            events.append({"userId": 1, "hostname": "ada-laptop", "bucket": "window", "app": app,
                           "title": title, "startedAt": iso(start), "endedAt": iso(end), "durationSec": secs})
            start = end
        if day:
            afk_end = start + _dt.timedelta(seconds=900)
            events.append({"userId": 1, "hostname": "ada-laptop", "bucket": "afk", "afkStatus": "afk",
                           "startedAt": iso(start), "endedAt": iso(afk_end), "durationSec": 900})
    return events


def fresh(sample: bool = True) -> dict:
    """A new copy of the peer's data. Without sample, only users and tenants exist."""
    c = _Clock()
    projects, worklogs = _projects(c)
    assets, jobs = _maintenance(c)
    data = {
        "users": _users(c), "tenants": _tenants(c), "tickets": _tickets(c), "comments": _comments(c),
        "agentNotes": _agent_notes(c), "projects": projects, "worklogs": worklogs,
        "workReports": _work_reports(c), "customers": _customers(c), "suppliers": _suppliers(c),
        "quotes": _quotes(c), "assets": assets, "jobs": jobs, "securityAudits": _security_audits(c),
        "featureRequests": _feature_requests(c), "mediaLibrary": _media_library(c),
        "activity": _activity(c),
        "rules": [{"id": 1, "value": "velgrun-portal", "tenantId": None, "projectId": 1, "ticketId": None},
                  {"id": 2, "value": "bellavista", "tenantId": 2, "projectId": None, "ticketId": None},
                  {"id": 3, "value": "Ticket #5", "tenantId": None, "projectId": None, "ticketId": 5}],
        "templates": [{"id": 1, "name": "Standard", "isDefault": True, "subject": "Comunicazione Velgrun"},
                      {"id": 2, "name": "Manutenzione programmata", "isDefault": False,
                       "subject": "Manutenzione programmata"}],
        "sentNotifications": [],
    }
    __import__("backend_addressbook_sample").extend(data, c.ago(days=5))
    add_quotes(data, c.ago, c.ahead)
    backend_activity_sample.extend(data, c.now)
    backend_projects_sample.extend(data, c)
    __import__("backend_maintenance_sample").extend(data, c)
    __import__("backend_audits_sample").extend(data, c)
    __import__("backend_media_sample").extend(data, c)
    if sample:
        __import__("backend_admin_sample").add(data, c)
        __import__("backend_tenants_sample").add(data, c)
    if not sample:
        for key in data:
            if key not in ("users", "tenants", "templates"):
                data[key] = []
    data["_next"] = {key: max((r.get("id", 0) for r in rows if isinstance(r, dict)), default=0) + 1
                     for key, rows in data.items() if isinstance(rows, list)}
    # ids of media and contacts live inside their parents; keep one counter each
    data["_next"]["media"] = 100
    data["_next"]["contacts"] = 100
    return data
