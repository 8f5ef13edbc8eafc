#!/usr/bin/env python3
"""Reads one desk's list of counters through its accessibility bus, as a
screen reader would: the rows as the window shows them, never asking the
program or the server for the data. Reading the window cannot make the
program fetch anything, so a change that reached the window got there by
itself.

  desks_probe.py --pid PID rows WHAT [NAME=VALUE...]
      waits until the list reads exactly these rows, in order; prints
      "ok: WHAT" or "FAIL: WHAT (what it read)", status 1 on failure.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import a11y_probe as a11y  # noqa: E402


def list_of(app):
    return a11y.the_list(app)


def rows_of(lst):
    """(name, value) of every row of the list, as the cells read."""
    if lst is None:
        return None
    try:
        table = lst.queryTable()
        return [
            (a11y.name(table.getAccessibleAt(r, 0)), a11y.name(table.getAccessibleAt(r, 1)))
            for r in range(table.nRows)
        ]
    except Exception:  # the list went away under the reader: read again
        return None


def expected_rows(pairs):
    out = []
    for pair in pairs:
        name, _, value = pair.rpartition("=")
        out.append((name, value))
    return out


def check_rows(app, args):
    want = expected_rows(args.rows)
    start = time.monotonic()
    if a11y.poll(args.timeout, lambda: rows_of(list_of(app)) == want):
        print(f"ok: {args.what} (after {time.monotonic() - start:.2f} s)")
        return True
    print(f"FAIL: {args.what} (read {rows_of(list_of(app))}, wanted {want})")
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=15.0)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("rows")
    p.add_argument("what")
    p.add_argument("rows", nargs="*")
    args = parser.parse_args()
    app = a11y.poll(args.timeout, lambda: a11y.application(args.pid))
    if app is None:
        print(f"FAIL: process {args.pid} is not on the accessibility bus")
        return 1
    return 0 if check_rows(app, args) else 1


if __name__ == "__main__":
    sys.exit(main())
