"""Sample data of the public web site's peer: blog posts and clients.

Image and link addresses that start with "/media/" are made absolute addresses of the peer when
served; "{site}" in a body is replaced by the peer's own origin.
"""

from __future__ import annotations

import copy

_BODY_LINKS = (
    "<p>Un articolo con <a href=\"https://example.com/guida\">un link sicuro</a>, "
    "<a href=\"mailto:info@velgrun.test\">una mail</a>, "
    "<a href=\"javascript:alert(1)\">uno script</a>, "
    "<a href=\"file:///etc/passwd\">un file locale</a> e "
    "<a href=\"/blog/relativo\">un link relativo</a>.</p>"
    "<p>Un'immagine dal sito:</p><p><img src=\"/media/body-chart.png?w=480&amp;h=240\" width=\"480\"></p>"
    "<p>Un'immagine locale, che non si carica:</p><p><img src=\"file:///C:/Windows/win.ini\"></p>"
    "<h2>Perché conta</h2><p>Il software che dura nasce da scelte semplici, ripetute ogni giorno.</p>"
)

POSTS = [
    {"slug": "cloud-sicuro", "titleIt": "Cloud sicuro senza sorprese", "titleEn": "A safe cloud without surprises",
     "excerptIt": "Come teniamo i sistemi dei clienti al riparo, un livello alla volta.",
     "excerptEn": "How we keep our clients' systems safe, one layer at a time.",
     "contentIt": _BODY_LINKS, "contentEn": _BODY_LINKS.replace("Un articolo", "An article"),
     "coverImageIt": "/media/cover-cloud-it.png?w=960&h=540", "coverImageEn": "/media/cover-cloud-en.png?w=960&h=540",
     "coverImage": "/media/cover-cloud.png?w=960&h=540",
     "tags": ["Cloud", "Sicurezza"], "readingTimeMin": 7, "publishedAt": "2024-05-01T00:30:00+02:00",
     "author": {"email": "team@velgrun.test"}},
    {"slug": "api-veloci", "titleIt": "API veloci, clienti felici", "titleEn": "   ",
     "excerptIt": "Tre regole per interfacce che rispondono in fretta.", "excerptEn": "",
     "contentIt": "<p>Tempi di risposta sotto i cento millisecondi.</p>", "contentEn": "",
     "coverImage": "/media/cover-api.png?w=960&h=540", "tags": ["API"], "readingTimeMin": 12.9,
     "publishedAt": "2024-05-01T00:30:00"},
    {"slug": "nessuna-copertina", "titleIt": "Un articolo senza copertina", "titleEn": "An article without a cover",
     "excerptIt": "Solo testo, nessuna immagine.", "excerptEn": "Just text, no picture.",
     "contentIt": "<p>Testo.</p>", "contentEn": "<p>Text.</p>", "tags": [], "readingTimeMin": 0},
    {"slug": "logo-vettoriale", "titleIt": "Il nostro nuovo logo", "titleEn": "Our new logo",
     "excerptIt": "Disegnato in vettoriale.", "excerptEn": "Drawn as a vector.",
     "contentIt": "<p>Vettoriale.</p>", "contentEn": "<p>Vector.</p>",
     "coverImage": "/media/cover-logo.svg", "readingTimeMin": 3, "publishedAt": "2025-01-10T09:00:00Z"},
    {"slug": "copertina-rotta", "titleIt": "Una copertina che non arriva", "titleEn": "A cover that never arrives",
     "excerptIt": "L'immagine risponde 404.", "excerptEn": "The image answers 404.",
     "contentIt": "<p>404.</p>", "contentEn": "<p>404.</p>", "coverImage": "/media/missing.png",
     "readingTimeMin": 2, "publishedAt": "data sbagliata"},
    {"slug": "non-immagine", "titleIt": "Una copertina che non è un'immagine", "titleEn": "A cover that is not an image",
     "excerptIt": "", "excerptEn": "", "contentIt": "<p>Testo.</p>", "contentEn": "<p>Text.</p>",
     "coverImage": "/media/not-an-image.png", "readingTimeMin": 4},
    {"slug": "sistemi-monitorati", "titleIt": "Sistemi monitorati davvero", "titleEn": "Systems that are really monitored",
     "excerptIt": "Allarmi utili, non rumore.", "excerptEn": "Useful alerts, not noise.",
     "contentIt": "<p>Monitoraggio.</p>", "contentEn": "<p>Monitoring.</p>", "tags": ["Ops"], "readingTimeMin": 5,
     "publishedAt": "2024-11-20T08:00:00Z"},
    {"slug": "wordpress-su-misura", "titleIt": "WordPress su misura", "titleEn": "Tailored WordPress",
     "excerptIt": "Temi e plugin scritti per durare.", "excerptEn": "Themes and plugins written to last.",
     "contentIt": "<p>WordPress.</p>", "contentEn": "<p>WordPress.</p>", "readingTimeMin": 6,
     "publishedAt": "2023-02-01T10:00:00Z"},
    {"slug": "integrazioni-crm", "titleIt": "Integrazioni CRM senza attriti", "titleEn": "CRM integrations without friction",
     "excerptIt": "Dati che scorrono dove servono.", "excerptEn": "Data that flows where it is needed.",
     "contentIt": "<p>CRM.</p>", "contentEn": "<p>CRM.</p>", "readingTimeMin": 8,
     "publishedAt": "2022-06-15T10:00:00Z"},
]

_LOGOS = ["/media/logo-acme.png?w=180&h=72", "/media/logo-vector.svg", "", "   "]
_NAMES = ["Acme", "Bellavista", "Caffè Roma", "Dolomiti Bike", "Edilnord", "Farmacia Sole", "Gelateria Blu",
          "Hotel Lago", "Idraulica Po", "Juventus Fan Club", "Kappa Studio", "Lumen", "Mare Blu", "ágora", ""]

CUSTOMERS = [
    {"id": i + 1, "name": name, "logoUrl": (_LOGOS[i % len(_LOGOS)] or None) if name else None,
     "website": f"https://{name.lower().replace(' ', '')}.example" if name else None,
     "highlighted": i < 3}
    for i, name in enumerate(_NAMES)
]

SVG_LOGO = (b'<svg xmlns="http://www.w3.org/2000/svg" width="180" height="72" viewBox="0 0 180 72">'
            b'<rect x="4" y="4" width="172" height="64" rx="12" fill="#4ED8F0"/>'
            b'<text x="90" y="46" font-size="28" text-anchor="middle" fill="#08080a">SVG</text></svg>')


def fresh(sample: bool) -> dict:
    """The peer's data: the sample posts and clients, or none."""
    if not sample:
        return {"posts": [], "customers": [], "contacts": []}
    return {"posts": copy.deepcopy(POSTS), "customers": copy.deepcopy(CUSTOMERS), "contacts": []}
