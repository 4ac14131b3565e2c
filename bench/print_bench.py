#!/usr/bin/env python3
"""Background printing, measured on a Release build in one run:

1. A 1 MB document with print codes printed to an output file while the
   editor waits for keys, against `cat` of the same file into a file
   (brimol_bench's BM_PrintToFile and BM_PrintCat): at most 10 times as long.
2. The processor time the editor spends while its printer is busy: a job
   printing to a pipe that nobody reads (BRIMOL_LPT1="|sleep 60"), measured
   over a few seconds from /proc: at most 10% of one core.
3. How soon the editor answers a key while it prints: keys typed one at a
   time while a 100 MB document goes to a fast printer (BRIMOL_LPT1=
   "|cat > /dev/null"); the time from sending a key until the terminal
   shows it (goal: within 20 ms), and the same with no job for comparison.

Run from anywhere:  python3 bench/print_bench.py
It configures and builds build-release/ (brimol and brimol_bench) first.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-release")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))


def build():
    for cmd in (["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DBRIMOL_TESTS=OFF"],
                ["cmake", "--build", BUILD, "-j2", "--target", "brimol", "brimol_bench"]):
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            raise SystemExit(r.stdout + r.stderr)


def throughput():
    out = subprocess.run([os.path.join(BUILD, "brimol_bench"), "--benchmark_filter=Print",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = {b["name"].split("/")[0]: b for b in json.loads(out)["benchmarks"]}
    for b in runs.values():
        if b.get("error_occurred"):
            raise SystemExit("{}: {}".format(b["name"], b.get("error_message")))
    cat = runs["BM_PrintCat"]["real_time"]
    pr = runs["BM_PrintToFile"]["real_time"]
    return cat, pr, runs["BM_PrintToFile"]["cpu_time"]


def document(size):
    words = ["printing", "\x02bold\x02", "in", "the", "background", "\x09while\x09", "editing", "goes", "on"]
    parts, n, i = [], 0, 0
    while n < size:
        w = words[i % 9] + ("\r\n" if i % 11 == 10 else " ")
        parts.append(w)
        n += len(w)
        i += 1
    return "".join(parts).encode("latin-1")


def cpu_ticks(pid):
    with open("/proc/{}/stat".format(pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])   # utime + stime


def start_printing(b, name):
    b.press("F9")
    b.wait_for("Enter filename to print:", row=7)
    b.type(name)
    b.press("Enter")
    b.wait_gone("Enter filename to print:")


def busy_printer_cpu(seconds=5.0):
    from brimol_pty import Brimol
    with Brimol(env={"BRIMOL_LPT1": "|sleep 60"}) as b:
        with open(os.path.join(b.dir, "doc.txt"), "wb") as f:
            f.write(document(1 << 20))
        start_printing(b, "doc.txt")
        time.sleep(1.0)   # the pipe is full by now
        t0, c0 = time.monotonic(), cpu_ticks(b.pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_ticks(b.pid)
        # Still printing: F9 offers to abort the job.
        b.press("F9")
        b.wait_for("Abort printing (Y/N):", row=7)
        b.type("y")
        b.wait_gone("Abort printing (Y/N):")
        hz = os.sysconf("SC_CLK_TCK")
        return 100.0 * (c1 - c0) / hz / (t1 - t0)


def key_latency(print_mb, keys=20):
    """Key answers with a print job of print_mb MB running (none when 0)."""
    from brimol_pty import Brimol
    with Brimol(env={"BRIMOL_LPT1": "|cat > /dev/null"}) as b:
        b.child.delaybeforesend = None   # pexpect would wait 50 ms before each key
        if print_mb:
            with open(os.path.join(b.dir, "doc.txt"), "wb") as f:
                f.write(document(print_mb << 20))
            start_printing(b, "doc.txt")
        times = []
        typed = ""
        for i in range(keys):
            ch = "abcdefghijklmnopqrstuvwxyz"[i % 26]
            typed += ch
            sent = time.monotonic()
            b.send(ch)
            while not b.text(3, 1, 79).startswith(typed):
                if time.monotonic() - sent > 5:
                    raise SystemExit("a key was not shown within 5 s")
                b._pump(0.0005)
            times.append((time.monotonic() - sent) * 1000.0)
            time.sleep(0.03)
        if not print_mb:
            return times, False
        # Was the job still running when the last key was shown?
        b.press("F9")
        b.wait_until(lambda: "Abort printing" in b.row(7) or "Enter filename" in b.row(7), "the F9 dialog")
        running = "Abort printing" in b.row(7)
        b.type("y" if running else "")
        if not running:
            b.press("Esc")
        return times, running


def main():
    build()
    os.environ["BRIMOL_BIN"] = os.path.join(BUILD, "brimol")
    cat, pr, cpu = throughput()
    print("1 MB printed to a file: {:.2f} ms ({:.2f} ms of processor time); cat into a file: {:.2f} ms; "
          "ratio {:.2f} (goal at most 10): {}".format(pr, cpu, cat, pr / cat, "met" if pr <= 10 * cat else "NOT met"))
    busy = busy_printer_cpu()
    print("processor time while the printer is busy: {:.2f}% of one core (goal at most 10%): {}".format(
        busy, "met" if busy <= 10 else "NOT met"))
    idle, _ = key_latency(0)
    print("key answered with no job: median {:.1f} ms, slowest {:.1f} ms over {} keys".format(
        statistics.median(idle), max(idle), len(idle)))
    times, running = key_latency(100)
    print("key answered while printing 100 MB: median {:.1f} ms, slowest {:.1f} ms over {} keys "
          "(goal within 20 ms){}".format(statistics.median(times), max(times), len(times),
                                          "" if running else "; the job had ended before the last key"))
    print("load average during the run: {:.2f}".format(os.getloadavg()[0]))


if __name__ == "__main__":
    main()
