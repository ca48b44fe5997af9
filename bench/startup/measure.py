#!/usr/bin/env python3
"""Times a program from process start to its first exposed window, and its peak memory.

Usage: measure.py RUNS PROGRAM [PROGRAM ...]

Each program is started RUNS times with VELGRUN_STARTUP_PROBE set, alternating between the
programs, in a fresh, empty data folder each time (a first start, signed out). The program prints
"first-show <steady clock ns>" when its first window is exposed and ends; the time from just
before the start to that moment and the child's peak resident memory are recorded. The medians
are printed, and the ratio of each program to the first one.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program):
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        env["VELGRUN_STARTUP_PROBE"] = "1"
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            env[name] = os.path.join(scratch, name.lower())
            os.makedirs(env[name])
        start = time.monotonic_ns()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        shown = None
        for line in proc.stdout:
            parts = line.decode(errors="replace").split()
            if len(parts) == 2 and parts[0] == "first-show":
                shown = int(parts[1])
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if shown is None:
            raise SystemExit(f"{program} ended (code {proc.returncode}) without showing a window")
        return (shown - start) / 1e6, usage.ru_maxrss / 1024.0


def main():
    runs = int(sys.argv[1])
    programs = sys.argv[2:]
    results = {p: ([], []) for p in programs}
    for _ in range(runs):
        for p in programs:
            ms, mib = run_once(p)
            results[p][0].append(ms)
            results[p][1].append(mib)
    print(f"runs {runs}")
    base_ms = statistics.median(results[programs[0]][0])
    base_mib = statistics.median(results[programs[0]][1])
    print(f"{'program':<24}{'first window (ms)':>20}{'peak memory (MiB)':>20}{'time ratio':>12}{'memory ratio':>14}")
    for p in programs:
        ms = statistics.median(results[p][0])
        mib = statistics.median(results[p][1])
        print(f"{os.path.basename(p):<24}{ms:>20.1f}{mib:>20.1f}{ms / base_ms:>12.2f}{mib / base_mib:>14.2f}")


if __name__ == "__main__":
    main()
