#!/usr/bin/env python3
"""Times a program from process start to a moment of its start-up, and its peak memory.

Usage: measure.py RUNS [--probe VALUE] [--profile DIR] PROGRAM [PROGRAM ...]

Each program is started RUNS times with VELGRUN_STARTUP_PROBE set to VALUE ("1", the default:
the first exposed window; "paint:NAME": the widget of that object name painted in full view),
alternating between the programs. Without --profile each start gets a fresh, empty data folder
(a first start, signed out); with it every start uses the data folders under DIR (a returning
user, whose session is kept there). The program prints "first-show <steady clock ns>" at that
moment and ends; the time from just before the start to that moment and the child's peak
resident memory are recorded. The medians are printed, and the ratio of each program to the
first one; then the spread: each program's fastest and slowest run, least and most memory, and
the lowest and highest ratio of a pair (one start of each program in turn) to the first program.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

XDG = ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")


def data_folders(env, root):
    for name in XDG:
        env[name] = os.path.join(root, name.lower())
        os.makedirs(env[name], exist_ok=True)


def run_once(program, probe, profile):
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        env["VELGRUN_STARTUP_PROBE"] = probe
        data_folders(env, profile or scratch)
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
            raise SystemExit(f"{program} ended (code {proc.returncode}) without reaching {probe}")
        return (shown - start) / 1e6, usage.ru_maxrss / 1024.0


def main():
    args = sys.argv[1:]
    runs = int(args.pop(0))
    probe, profile = "1", None
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--probe":
            probe = args.pop(0)
        elif option == "--profile":
            profile = args.pop(0)
        else:
            raise SystemExit(f"unknown option {option}")
    programs = args
    results = {p: ([], []) for p in programs}
    for _ in range(runs):
        for p in programs:
            ms, mib = run_once(p, probe, profile)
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
    print("spread (min-max over the runs; ratios over the pairs)")
    print(f"{'program':<24}{'first window (ms)':>20}{'peak memory (MiB)':>20}{'time ratio':>12}{'memory ratio':>14}")
    base = results[programs[0]]
    for p in programs:
        ms, mib = results[p]
        time_ratios = [a / b for a, b in zip(ms, base[0])]
        memory_ratios = [a / b for a, b in zip(mib, base[1])]
        print(f"{os.path.basename(p):<24}{f'{min(ms):.1f}-{max(ms):.1f}':>20}{f'{min(mib):.1f}-{max(mib):.1f}':>20}"
              f"{f'{min(time_ratios):.2f}-{max(time_ratios):.2f}':>12}"
              f"{f'{min(memory_ratios):.2f}-{max(memory_ratios):.2f}':>14}")


if __name__ == "__main__":
    main()
