#!/usr/bin/env python3
"""Times one desk's "+" until another desk's window shows the raise.

Run with desk B's environment (its accessibility bus). Each sample presses
"+" (the keypad's) on desk A's display through XTEST, as a keyboard would,
then reads desk B's first row over the accessibility bus until it shows the
new value. The server records each transaction's commit time (the same
clock as this machine's), read back through the raise's journal row, which
splits the sample in two: keypress to commit on desk A, and commit to desk
B's list.
Prints median and worst of each; with --smoke, a few samples, no goal.
"""

import argparse
import ctypes
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "system", "desks"))
import desks_probe  # noqa: E402
import a11y_probe as a11y  # noqa: E402

KP_ADD = 0xFFAB


class Keyboard:
    """XTEST key presses on one X display, sent at once (no helper
    process started per key)."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"cannot open display {display}")
        self.code = self.x11.XKeysymToKeycode(self.dpy, KP_ADD)

    def press(self):
        self.xtst.XTestFakeKeyEvent(self.dpy, self.code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, self.code, 0, 0)
        self.x11.XFlush(self.dpy)


def first_value(app, lst):
    try:
        return a11y.name(lst.queryTable().getAccessibleAt(0, 1))
    except Exception:
        return None


def wait_value(app, lst, value, limit):
    end = time.time() + limit
    while time.time() < end:
        if first_value(app, lst) == value:
            return time.time()
        time.sleep(0.002)
    return None


def journal_times(socket):
    psql = ["psql", "-X", "-q", "-At", "-h", socket, "-U", "tallyroll", "-d", "tallyroll"]
    out = subprocess.run(psql + ["-c", "SELECT new_value,"
                                       " extract(epoch FROM pg_xact_commit_timestamp(xmin))"
                                       " FROM tallyroll.journal WHERE action = 'raise'"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for line in out.split():
        value, at = line.split("|")
        times[int(value)] = float(at)
    return times


def report(what, samples, goal):
    ms = sorted(s * 1000 for s in samples)
    if not ms:
        return
    print(f"{what:<44} n={len(ms):<5} median {statistics.median(ms):8.2f} ms  "
          f"worst {ms[-1]:8.2f} ms  (goal {goal})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, required=True, help="desk B's program")
    parser.add_argument("--display", required=True, help="desk A's X display")
    parser.add_argument("--samples", type=int, default=200)
    parser.add_argument("--socket", required=True, help="the server's socket folder")
    args = parser.parse_args()

    app = a11y.poll(30, lambda: a11y.application(args.pid))
    lst = a11y.poll(30, lambda: desks_probe.list_of(app)) if app is not None else None
    if lst is None:
        print("ERROR OCCURRED: desk B's list is not on its accessibility bus")
        return 1
    keyboard = Keyboard(args.display)
    start = int(first_value(app, lst) or "0")
    # The first raise also proves desk A's row is selected and the key arrives.
    keyboard.press()
    if wait_value(app, lst, str(start + 1), 10) is None:
        print(f"ERROR OCCURRED: desk A's \"+\" never reached desk B (it reads {first_value(app, lst)!r})")
        return 1
    pressed, seen = {}, {}
    value = start + 1
    for _ in range(args.samples):
        time.sleep(random.uniform(0.02, 0.06))  # apart, at no fixed phase of any timer
        value += 1
        pressed[value] = time.time()
        keyboard.press()
        at = wait_value(app, lst, str(value), 5)
        if at is None:
            print(f"ERROR OCCURRED: desk B never showed {value} (it reads {first_value(app, lst)!r})")
            return 1
        seen[value] = at
    committed = journal_times(args.socket)
    missing = [v for v in pressed if v not in committed]
    if missing:
        print(f"ERROR OCCURRED: no journal row for {missing[:5]}")
        return 1
    report('"+" on desk A: keypress to commit', [committed[v] - pressed[v] for v in pressed],
           "2 ms median")
    report("desk A's commit to desk B's list", [seen[v] - committed[v] for v in pressed],
           "200 ms")
    report('"+" on desk A to desk B\'s list, in all', [seen[v] - pressed[v] for v in pressed],
           "none")
    return 0


if __name__ == "__main__":
    sys.exit(main())
