#!/usr/bin/env python3
"""How often an idle editor wakes up: each editor runs in a pseudo-terminal
of 80 x 25 (TERM=xterm-256color) on a small file, is left alone until its
first screen has settled, and its voluntary context switches (each one a
wake-up from a sleep) are counted over the idle seconds that follow.

    bench/idle_wakeups.py [--seconds 5] [--brimol build/brimol] [NAME=COMMAND ...]

Without NAME=COMMAND pairs it compares brimol with nano and vim (those that
are installed).  A COMMAND is split on blanks; the file's name is appended.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

import pexpect


def wakeups(pid):
    with open("/proc/{}/status".format(pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split(":")[1])
    raise RuntimeError("no context switch count for process {}".format(pid))


def settle(child, quiet=1.0, limit=10.0):
    """Reads the editor's output until it has been quiet for `quiet` seconds."""
    end = time.monotonic() + limit
    last = time.monotonic()
    while time.monotonic() < end and time.monotonic() - last < quiet:
        try:
            child.read_nonblocking(65536, 0.1)
            last = time.monotonic()
        except pexpect.TIMEOUT:
            pass
        except pexpect.EOF:
            raise RuntimeError("the editor ended at start")


def measure(command, seconds, folder):
    path = os.path.join(folder, "idle.txt")
    with open(path, "w") as f:
        f.write("A few lines of text\nto look at while nothing happens.\n")
    argv = command.split() + [path]
    if "/" in argv[0]:
        argv[0] = os.path.abspath(argv[0])
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    child = pexpect.spawn(argv[0], argv[1:], env=env, cwd=folder, dimensions=(25, 80))
    try:
        settle(child)
        before = wakeups(child.pid)
        time.sleep(seconds)
        # Nothing is read meanwhile: reading the pty would not wake the
        # editor, but its output is not needed either.
        return wakeups(child.pid) - before
    finally:
        child.close(force=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--seconds", type=float, default=5.0)
    p.add_argument("--brimol", default=os.path.join(here, "..", "build", "brimol"))
    p.add_argument("editors", nargs="*", metavar="NAME=COMMAND")
    args = p.parse_args()
    editors = [e.split("=", 1) for e in args.editors]
    if not editors:
        editors = [["brimol", os.path.abspath(args.brimol)]]
        for name, command in (("nano", "nano"), ("vim", "vim --clean")):
            if shutil.which(name):
                editors.append([name, command])
            else:
                print("{} is not installed: left out".format(name), file=sys.stderr)
    print("wake-ups of an idle editor over {:g} seconds".format(args.seconds))
    for name, command in editors:
        folder = tempfile.mkdtemp(prefix="idle-")
        try:
            n = measure(command, args.seconds, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        print("{:16} {:6d}  ({:.1f} a second)".format(name, n, n / args.seconds))


if __name__ == "__main__":
    main()
