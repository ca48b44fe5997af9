"""Further sample security audits of the back-end peer: findings that are a bare text, a number, an
empty object, an empty array, an array of arrays and a deep nesting; keys in camel case, snake case,
capitals and with a leading underscore; audit dates "" and "soon"; an audit without a title; and one
whose tenant has an empty name. A findings document of any size goes through the script hook.
"""

from __future__ import annotations


def _nested(depth: int) -> dict:
    value: object = {"leaf": True, "level": depth}
    for level in range(depth - 1, 0, -1):
        value = {"level": level, "child": value} if level % 2 else {"level": level, "items": [value]}
    return value  # type: ignore[return-value]


def extend(data: dict, c) -> None:
    def audit(i, title, data_, days, **extra):
        row = {"id": i, "title": title, "clientName": None, "clientEmail": None, "auditDate": c.ago(days=days),
               "tenantId": None, "createdById": 1, "signatureName": None, "signatureRole": None,
               "signatureEmail": None, "signaturePhone": None, "signatureWebsite": None, "signatureVat": None,
               "auditData": data_, "createdAt": c.ago(days=days), "updatedAt": None}
        row.update(extra)
        if title is None:
            del row["title"]
        return row

    data["securityAudits"] += [
        audit(4, "Nota rapida", "Nessuna criticità rilevata", 30, clientName="Studio Verdi"),
        audit(5, "Punteggio complessivo", 97.5, 31, clientName="Reed & Co"),
        audit(6, "Oggetto vuoto", {}, 32),
        audit(7, "Elenco vuoto", [], 33),
        audit(8, "Matrice porte", [[22, 80, 443], [], [["tcp", "udp"], {"open": False}], [None, True, "x"]], 34,
              clientName="Nordic Foods", tenantId=3),
        audit(9, "Annidamento profondo", _nested(40), 35),
        audit(10, "Chiavi miste", {"clientName": "Acme", "signature_role": "CISO", "ipV6Address": "::1",
                                   "aBC": 1, "URL": "https://acme.test", "_count": 3, "cvssScore": 7.5,
                                   "description": "Una descrizione lunga che va a capo su più righe quando lo "
                                                  "spazio non basta: porte aperte, servizi esposti, versioni "
                                                  "obsolete e configurazioni deboli.",
                                   "emptyObject": {}, "emptyList": [], "notes": None},
              36, clientName="Acme S.r.l.", clientEmail="security@acme.test", tenantId=1,
              signatureName="Ada Admin", signatureRole="Security lead"),
        audit(11, "Data vuota", {"ok": True}, 37, auditDate=""),
        audit(12, "Data futura", {"ok": False}, 38, auditDate="soon"),
        audit(13, None, {"untitled": True}, 39),
        audit(14, "Tenant senza nome", {"score": 60}, 40, tenant={"id": 99, "name": ""}),
    ]
