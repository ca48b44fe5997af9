"""Further sample quotes of the back-end peer: a version above 1, the currencies GBP and CHF, amounts
sent as text, a one-shot line whose price is still to be fixed with an empty text, a validity date at
23:30 UTC, creators whose names are "" and " ", and a quote with no customer, company or client name.
"""

from __future__ import annotations


def add_quotes(data: dict, ago, ahead) -> None:
    def item(i, title, qty, price, kind="ONE_SHOT", disc=None, tbd=None, order=0):
        return {"id": i, "title": title, "description": None, "quantity": qty, "unitPrice": price,
                "discountPct": disc, "kind": kind, "unit": None, "priceTbdText": tbd, "sortOrder": order}

    base = {"clientAddress": None, "introText": None, "technicalProposal": None, "economicNotes": None,
            "hostingDetails": None, "version": 1, "currency": "EUR", "globalDiscountPct": None,
            "depositAmount": None, "totalOneShotOverride": None, "totalRecurringOverride": None,
            "validUntil": None, "customerId": None, "createdById": 1, "quoteNumber": None,
            "clientName": None, "clientCompany": None}
    data["quotes"] += [
        dict(base, id=5, title="Consulenza cloud", quoteNumber="2025-014", clientName="Tom Reed",
             clientCompany="Reed & Co", status="SENT", quoteType="SYSTEM_ADMINISTRATION", language="EN",
             version=3, currency="GBP", globalDiscountPct="5", depositAmount="250.50",
             validUntil="2025-03-01T23:30:00.000Z", createdAt=ago(days=6), updatedAt=ago(days=1),
             createdBy={"id": 90, "name": "", "email": "ex.staff@velgrun.test"},
             items=[item(20, "Analisi", 1, 0, tbd="", order=1),
                    item(21, "Migrazione", "4", "320", order=2),
                    item(22, "Supporto mensile", 12, 90, kind="RECURRING", order=3)]),
        dict(base, id=6, title="Audit sicurezza", status="ACCEPTED", quoteType="MIXED", language="IT",
             currency="CHF", createdAt=ago(days=9), updatedAt=None,
             createdBy={"id": 91, "name": " ", "email": "blank.name@velgrun.test"},
             items=[item(23, "Audit", 1, 1500, order=1)]),
        dict(base, id=7, title="Sito e-commerce", quoteNumber="2025-020", clientName="Marta Neri",
             status="DRAFT", quoteType="WEB_DEVELOPMENT", language="EN", createdAt=ago(days=2),
             updatedAt=ago(days=2), validUntil=ahead(days=45), createdById=None,
             items=[item(24, "Pagine prodotto", 10, 19.99, disc=15, order=1)]),
    ]
