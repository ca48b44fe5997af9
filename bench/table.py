#!/usr/bin/env python3
"""Reads the outputs of the benchmark scripts (one file per bench in the folder given) and prints
the table of bench, client, baseline, ratio, spread, pairs and goal. The spread is the lowest and
highest ratio of a single pair (client and baseline run in turn), where the bench's output keeps
its pairs; "-" where it keeps only medians. A bench whose output is missing or unreadable prints
its row with "-"."""
import json
import os
import re
import statistics
import sys

folder = sys.argv[1]
rows = []


def text(name):
    path = os.path.join(folder, name + ".txt")
    return open(path, errors="replace").read() if os.path.exists(path) else ""


def results(name):
    return [json.loads(l[len("RESULT "):]) for l in text(name).splitlines() if l.startswith("RESULT ")]


def spread(clients, baselines, higher_better=False):
    """The lowest and highest ratio over the pairs, as text."""
    ratios = [(b / c if higher_better else c / b) for c, b in zip(clients or [], baselines or []) if c and b]
    return f"{min(ratios):.2f}-{max(ratios):.2f}x" if ratios else "-"


def add(bench, client, baseline, unit, pairs, goal, higher_better=False, ratio=None, spread="-"):
    if client is None or baseline is None:
        rows.append((bench, "-", "-", "-", "-", "-", goal))
        return
    if ratio is None:
        ratio = baseline / client if higher_better else client / baseline
    rows.append((bench, f"{client:.3g} {unit}", f"{baseline:.3g} {unit}", f"{ratio:.2f}x", spread, str(pairs), goal))


med = statistics.median

for r in results("cards"):
    label = {"customers": "customers list, scroll frame p50", "workreports": "work reports, scroll frame p50"}[r["bench"]]
    add(label, med(r["client"]), med(r["baseline"]), "ms", len(r["client"]), "<= 1.5x",
        spread=spread(r["client"], r["baseline"]))
    if r["bench"] == "workreports":
        add("work reports, open", med(r["clientOpen"]), med(r["baselineOpen"]), "ms", len(r["clientOpen"]), "<= 1.5x",
            spread=spread(r["clientOpen"], r["baselineOpen"]))
if not results("cards"):
    add("customers list, scroll frame p50", None, None, "", 0, "<= 1.5x")

media = text("media")
g = re.search(r"media library grid\s*: .*?median frame ([\d.]+) ms", media)
b = re.search(r"baseline \(QListView icon mode\): .*?median frame ([\d.]+) ms", media)
runs = re.search(r", (\d+) runs per mode", media)
add("media grid, median frame", float(g.group(1)) if g else None, float(b.group(1)) if b else None, "ms",
    runs.group(1) if runs else 0, "<= 1.5x")

for r in results("marquee"):
    add("clients strip, CPU while visible", 100 * med(r["client"]), 100 * med(r["baseline"]), "% core",
        len(r["client"]), "<= 1.2x", spread=spread(r["client"], r["baseline"]))

for r in results("activityopen"):
    add(f"activity screen open, {r['bench'][len('activity'):]} days", med(r["client"]), med(r["baseline"]), "ms",
        len(r["client"]), "<= 2x", spread=spread(r["client"], r["baseline"]))
if not results("activityopen"):
    add("activity screen open", None, None, "", 0, "<= 2x")

startup = text("startup")


def startup_section(title):
    """The measure.py table under the "== title" line of the start-up output."""
    m = re.search(r"^== " + re.escape(title) + r"\n((?:(?!== ).*\n?)*)", startup, re.M)
    return m.group(1) if m else ""


for title, baseline, time_row, time_goal, memory_row, memory_goal in (
        ("splash", "bench_bare_window", "start-up to first painted window", "<= 1.2x", "start-up peak memory", "<= 1.3x"),
        ("sign-in page", "bench_bare_signin", "start-up, sign-in card painted (signed out)", "<= 1.5x",
         "start-up, sign-in card, peak memory", "<= 1.5x"),
        ("ticket list", "bench_bare_tickets", "start-up, ticket rows painted (signed in)", "<= 1.5x",
         "start-up, ticket rows, peak memory", "<= 1.5x")):
    part = startup_section(title)
    medians, _, spreads = part.partition("\nspread")
    bare = re.search(r"^" + baseline + r"\s+([\d.]+)\s+([\d.]+)", medians, re.M)
    app = re.search(r"^velgrun\s+([\d.]+)\s+([\d.]+)", medians, re.M)
    # The velgrun line of the spread: time and memory over the runs, then the ratios over the pairs.
    ranges = re.search(r"^velgrun\s+\S+\s+\S+\s+([\d.]+-[\d.]+)\s+([\d.]+-[\d.]+)", spreads, re.M)
    spairs = re.search(r"^runs (\d+)", medians, re.M)
    spairs = spairs.group(1) if spairs else "?"
    add(memory_row, float(app.group(2)) if app else None, float(bare.group(2)) if bare else None, "MiB", spairs,
        memory_goal, spread=ranges.group(2) + "x" if ranges else "-")
    add(time_row, float(app.group(1)) if app else None, float(bare.group(1)) if bare else None, "ms", spairs,
        time_goal, spread=ranges.group(1) + "x" if ranges else "-")

sync = text("sync")
p = re.search(r"^pass [^:]*: wall median ([\d.]+) ms \[([^\]]*)\], cpu ([\d.]+) ms", sync, re.M)
t = re.search(r"^same requests, plain client\s*: wall median ([\d.]+) ms \[([^\]]*)\], cpu ([\d.]+) ms", sync, re.M)
n = len(p.group(2).split(",")) if p else 0


def numbers(listed):
    return [float(x) for x in listed.split(",") if x.strip()]


add("sync pass, wall", float(p.group(1)) if p else None, float(t.group(1)) if t else None, "ms", n, "<= 1.2x",
    spread=spread(numbers(p.group(2)), numbers(t.group(2))) if p and t else "-")
add("sync pass, CPU", float(p.group(3)) if p else None, float(t.group(3)) if t else None, "ms", n, "<= 1.2x")

picks = [json.loads(l) for l in text("colorpicker").splitlines() if l.startswith("{")]
bare = [x["bareMedianUs"] for x in picks]
add("colour picker, area drag", med(x["areaMedianUs"] for x in picks) if picks else None,
    med(bare) if picks else None, "us", len(picks), "<= 2x", spread=spread([x["areaMedianUs"] for x in picks], bare))
add("colour picker, hue drag", med(x["hueMedianUs"] for x in picks) if picks else None,
    med(bare) if picks else None, "us", len(picks), "<= 1.5x", spread=spread([x["hueMedianUs"] for x in picks], bare))

tree = text("jsontree")
tb = re.search(r"^baseline: rows \d+, open ([\d.]+) ms, p95 frame ([\d.]+) ms", tree, re.M)
tt = re.search(r"^tree\s*: rows \d+, open ([\d.]+) ms, p95 frame ([\d.]+) ms", tree, re.M)
truns = re.search(r"^runs (\d+)", tree, re.M)
add("findings tree, open", float(tt.group(1)) if tt else None, float(tb.group(1)) if tb else None, "ms",
    truns.group(1) if truns else "?", "<= 1.5x")
add("findings tree, scroll frame p95", float(tt.group(2)) if tt else None, float(tb.group(2)) if tb else None, "ms",
    truns.group(1) if truns else "?", "<= 1.5x")

sse = text("sse")
m = re.search(r"^http \(MB/s\).*?\n(?:.*\n)*?\s+median\s+([\d.]+)\s+([\d.]+)", sse, re.M)
sruns = len(re.findall(r"^run \d+ of", sse, re.M))
# The runs of the HTTP table: ours, Node, ratio.
http = sse.partition("http (MB/s)")[2].partition("median")[0]
pairs = re.findall(r"^\s+run \d+\s+([\d.]+)\s+([\d.]+)", http, re.M)
add("event stream over HTTP, rate ours / Node", float(m.group(1)) if m else None, float(m.group(2)) if m else None,
    "MB/s", sruns, ">= 8x", higher_better=False, ratio=(float(m.group(1)) / float(m.group(2))) if m else None,
    spread=spread([float(a) for a, _ in pairs], [float(b) for _, b in pairs]))

for r in results("gdpr"):
    add("GDPR export 5 MB, open", med(r["client"]), med(r["baseline"]), "ms", len(r["client"]), "<= 1.5x",
        spread=spread(r["client"], r["baseline"]))
    add("GDPR export 5 MB, scroll frame p95", med(r["clientScroll"]), med(r["baselineScroll"]), "ms",
        len(r["clientScroll"]), "<= 1x", spread=spread(r["clientScroll"], r["baselineScroll"]))
if not results("gdpr"):
    add("GDPR export 5 MB, open", None, None, "", 0, "<= 1.5x")

header = ("bench", "client", "baseline", "ratio", "spread", "pairs", "goal")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")
