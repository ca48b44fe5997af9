"""Sample activity of the back-end peer beyond the last two weeks: a hundred days of desktop
activity (busy weekdays, quiet weekends, one empty day), events without an application or a
title, an application outside the known categories, and today's time on a second project whose
events carry no titles."""

from __future__ import annotations

import datetime as _dt

_WEEKDAY = [
    ("Code", "api.ts — velgrun-portal", 3000),
    ("Firefox", "Acme S.r.l. — Pannello di controllo", 1800),
    ("Figma", "Mockup home — Bellavista", 1500),
    ("Slack", "#supporto — Velgrun", 700),
    ("Terminal", None, 600),
    (None, None, 300),
]
_WEEKEND = [("Firefox", "Notizie", 900)]
_EMPTY_DAY = 40


def _iso(moment: _dt.datetime) -> str:
    return moment.isoformat(timespec="milliseconds").replace("+00:00", "Z")


def _window(start: _dt.datetime, app, title, seconds: int) -> dict:
    end = start + _dt.timedelta(seconds=seconds)
    return {"userId": 1, "hostname": "ada-laptop", "bucket": "window", "app": app, "title": title,
            "startedAt": _iso(start), "endedAt": _iso(end), "durationSec": seconds}


def extend(data: dict, now: _dt.datetime) -> None:
    """Adds the sample rows to a fresh copy of the peer's data."""
    rows = data["activity"]
    for day in range(99, 13, -1):
        if day == _EMPTY_DAY:
            continue
        moment = now - _dt.timedelta(days=day)
        start = moment.replace(hour=8, minute=30, second=0, microsecond=0)
        pattern = _WEEKEND if moment.weekday() >= 5 else _WEEKDAY
        for k, (app, title, seconds) in enumerate(pattern):
            seconds = int(seconds * (0.6 + ((day * 5 + k * 3) % 9) / 10))
            rows.append(_window(start, app, title, seconds))
            start += _dt.timedelta(seconds=seconds)
        if pattern is _WEEKDAY:
            rows.append({"userId": 1, "hostname": "ada-laptop", "bucket": "afk", "afkStatus": "afk",
                         "startedAt": _iso(start), "endedAt": _iso(start + _dt.timedelta(seconds=1200)),
                         "durationSec": 1200})
    # Today: half an hour on the Nordic Foods maintenance, without window titles.
    rows.append(_window(now - _dt.timedelta(minutes=40), "nordic-sync", None, 1800))
    data["rules"].append({"id": 4, "value": "nordic-sync", "tenantId": None, "projectId": 3, "ticketId": None})
