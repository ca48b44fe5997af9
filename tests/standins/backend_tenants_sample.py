"""Sample tenants of the tenants screen: one row per colour case its cards must show (a full
palette, a primary colour only, none, a colour word, eight digits with alpha, a trailing blank)
and a name long enough to be cut by its row.

`rows(created)` gives them for tests to seed; `add(data, clock)` is called by backend_data.fresh
and adds them only with VELGRUN_TENANTS_SAMPLE=1 (scripts/run, screenshots), so that the other
screens' tests keep the three tenants they count on.
"""

from __future__ import annotations

import os

_PALETTE = ("primaryColor", "secondaryColor", "backgroundColor", "surfaceColor",
            "sidebarTextColor", "contentBgColor", "textColor")


def _tenant(i: int, url: str, name: str, created: str, logo=None, **colors) -> dict:
    row = {"id": i, "url": url, "name": name, "logoUrl": logo, "fontFamily": None, "createdAt": created}
    for key in _PALETTE:
        row[key] = colors.get(key)
    return row


def rows(created: str) -> list[dict]:
    return [
        _tenant(11, "studio-full", "Studio Palette Completa", created, "/media/logo-studio.png",
                primaryColor="#10b981", secondaryColor="#8b5cf6", backgroundColor="#08080a",
                surfaceColor="#111115", sidebarTextColor="#f1f0f5", contentBgColor="#0c0c0f",
                textColor="#f1f0f5"),
        _tenant(12, "solo-primario", "Solo Primario", created, primaryColor="6366f1"),
        _tenant(13, "senza-colori", "Senza Colori", created),
        _tenant(14, "parola", "Colore a Parole", created, primaryColor="red"),
        _tenant(15, "trasparente", "Otto Cifre con Alfa", created, primaryColor="#80ef4444"),
        _tenant(16, "spazio-finale", "Spazio Finale", created, primaryColor="#f59e0b "),
        _tenant(17, "consorzio-servizi-digitali-valle-colline",
                "Consorzio Intercomunale per la Gestione Integrata dei Servizi Digitali della Valle "
                "e delle Colline Circostanti", created, primaryColor="#ec4899"),
    ]


def add(data: dict, c) -> None:
    if os.environ.get("VELGRUN_TENANTS_SAMPLE") == "1":
        data["tenants"] += rows(c.ago(days=30))
