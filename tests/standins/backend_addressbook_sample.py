"""Extra sample rows of the two address books: the shapes the customers and suppliers screens
must show (no e-mail and no location, an empty e-mail, a tenant that is not among the tenants, a
name long enough to be cut)."""


def extend(data: dict, created: str) -> None:
    data["customers"] += [
        {"id": 5, "name": "Bottega Senza Recapiti", "location": None, "email": None, "phone": None,
         "website": None, "vat": None, "description": None, "tenantId": None, "contacts": [],
         "createdAt": created},
        {"id": 6, "name": "Ferramenta Vuota", "location": "Asti", "email": "", "phone": None,
         "website": None, "vat": None, "description": None, "tenantId": 1, "contacts": [],
         "createdAt": created},
        {"id": 7, "name": "Orfano Tenant S.p.A.", "location": "Genova", "email": "orfano@example.test",
         "phone": None, "website": None, "vat": None, "description": None, "tenantId": 99,
         "contacts": [{"id": 9, "label": None, "name": "Rita Rossi", "role": None, "phone": "+39 010 555",
                       "email": None, "notes": None}],
         "createdAt": created},
        {"id": 8, "name": "Consorzio Intercomunale per la Gestione Integrata dei Servizi Digitali "
                          "della Valle e delle Colline Circostanti", "location": "Cuneo",
         "email": "protocollo@consorzio-intercomunale-servizi-digitali.example.test", "phone": None,
         "website": None, "vat": None, "description": None, "tenantId": 2, "contacts": [],
         "createdAt": created},
    ]
