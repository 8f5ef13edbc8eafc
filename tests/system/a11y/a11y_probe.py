#!/usr/bin/env python3
"""Reads the running program through the accessibility bus, as a screen
reader does, and answers one question per call for system_a11y_test.sh.

Every answer is printed as "ok: ..." or "FAIL: ..."; the exit status is 1
when any check failed. Conditions that take a moment (a window opening, a
selection following a key) are polled with a bounded wait, reading the tree
afresh on every round: the accessibility library's cache is switched off,
since the toolkit does not announce every change it would need to stay true.

Keys are sent with xdotool to the focused window, the way a person at the
keyboard would press them.
"""

import argparse
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# The texts a screen reader must speak for each control.
TOOLBAR_NAMES = [
    "Добавить элемент",
    "Редактировать элемент",
    "Копировать значение элемента",
    "Увеличить значение элемента",
    "Уменьшить значение элемента",
    "Удалить элемент",
]
LIST_NAME = "Счётчики"
COLUMN_NAMES = ["Название", "Значение", "Копировать", "Увеличить", "Уменьшить"]
# Columns whose cells are the user's own data: their names are what the
# cell shows, checked only for being there.
DATA_COLUMNS = {0, 1}
# The editor's focusable controls in reading order (rows top to bottom,
# left to right in a row), which is also the order Tab must follow.
EDITOR_NAMES = [
    "Название",
    "История названий",
    "Значение",
    "История значений",
    "Формат",
    "Предпросмотр",
    "История форматов",
    "Ok",
    "Отмена",
]
# Labels end in a colon; a name taken from the label may keep it.
LABEL_TAIL = re.compile(r"[\s:]+$")
# The design's own button caption, kept as it is.
LATIN_NAMES_ALLOWED = {"Ok"}
# Captions that mean nothing when spoken.
MEANINGLESS = {"H!", "...", "c", "+", "-", "=", "_"}
WORDS = re.compile(r"^[^\W\d_]{2,}(?:[ \-,.:]+[^\W\d_]+)*[.:]?$")
CYRILLIC = re.compile(r"[А-Яа-яЁё]")

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE_COLUMN_HEADER,
    pyatspi.ROLE_TABLE_CELL,
}
LIST_ROLES = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST}
EDIT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


class Report:
    def __init__(self):
        self.failed = 0

    def check(self, good, text, detail=""):
        if good:
            print(f"ok: {text}")
        else:
            self.failed += 1
            print(f"FAIL: {text}" + (f" ({detail})" if detail else ""))
        sys.stdout.flush()
        return good

    def note(self, text):
        print(f"  {text}")
        sys.stdout.flush()


# --- Reading the tree -------------------------------------------------------


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                app.setCacheMask(Atspi.Cache.NONE)
                app.clearCache()
                return app
        except GLib.Error:
            continue
    return None


def children(acc):
    out = []
    try:
        count = acc.childCount
    except GLib.Error:
        return out
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            out.append(child)
    return out


def descendants(acc):
    out = []
    stack = [acc]
    while stack:
        a = stack.pop()
        out.append(a)
        stack.extend(reversed(children(a)))
    return out


def has(acc, state):
    try:
        return acc.getState().contains(state)
    except GLib.Error:
        return False


def showing(acc):
    return has(acc, pyatspi.STATE_SHOWING)


def role(acc):
    try:
        return acc.getRole()
    except GLib.Error:
        return None


def role_name(acc):
    try:
        return acc.getRoleName()
    except GLib.Error:
        return "?"


def name(acc):
    try:
        return acc.name or ""
    except GLib.Error:
        return ""


def description(acc):
    try:
        return acc.description or ""
    except GLib.Error:
        return ""


def extents(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except (GLib.Error, NotImplementedError):
        return (0, 0, 0, 0)


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    except (GLib.Error, NotImplementedError):
        return None


def windows(app):
    return [w for w in children(app) if showing(w)]


def main_window(app):
    for w in children(app):
        if any(role(c) == pyatspi.ROLE_TOOL_BAR for c in children(w)):
            return w
    return None


def the_list(app):
    w = main_window(app)
    if w is None:
        return None
    for a in descendants(w):
        if role(a) in LIST_ROLES:
            return a
    return None


def editor(app):
    for w in windows(app):
        if role(w) == pyatspi.ROLE_DIALOG and "элемента" in name(w):
            return w
    return None


def focused(app):
    """The control holding the keyboard focus in the active window."""
    shown = windows(app)
    active = [w for w in shown if has(w, pyatspi.STATE_ACTIVE)]
    for w in active or shown:
        for a in descendants(w):
            if a is not w and has(a, pyatspi.STATE_FOCUSED) and role(a) != pyatspi.ROLE_TABLE_CELL:
                return a
    return None


def reading_order(controls):
    """Rows top to bottom (controls whose middles share a band), then left
    to right."""
    def key(acc):
        x, y, w, h = extents(acc)
        return (y + h // 2, x)

    ordered = sorted(controls, key=key)
    rows = []
    for acc in ordered:
        x, y, w, h = extents(acc)
        mid = y + h // 2
        if rows and abs(rows[-1][0] - mid) <= h // 2:
            rows[-1][1].append(acc)
        else:
            rows.append((mid, [acc]))
    return [a for _, row in rows for a in sorted(row, key=lambda a: extents(a)[0])]


def editor_controls(dialog):
    return reading_order(
        [
            a
            for a in descendants(dialog)
            if a is not dialog and role(a) in CONTROL_ROLES and has(a, pyatspi.STATE_FOCUSABLE) and showing(a)
        ]
    )


def same(a, b):
    return a is not None and b is not None and role(a) == role(b) and extents(a) == extents(b)


def describe(acc):
    return f"{role_name(acc)} | {name(acc)!r} | {description(acc)!r}"


def table_cells(lst):
    """Headers and cells by column, through the table interface."""
    table = lst.queryTable()
    headers = [table.getColumnHeader(c) for c in range(table.nColumns)]
    rows = [[table.getAccessibleAt(r, c) for c in range(table.nColumns)] for r in range(table.nRows)]
    return table, headers, rows


def poll(limit, probe):
    """probe() until it gives a true value or the time is up; the last value."""
    end = time.monotonic() + limit
    while True:
        value = probe()
        if value or time.monotonic() >= end:
            return value
        time.sleep(0.1)


def press(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=False)


# --- Checks -----------------------------------------------------------------


def spoken_words(text):
    return (
        text.strip() == text
        and text not in MEANINGLESS
        and WORDS.match(text) is not None
        and (CYRILLIC.search(text) is not None or text in LATIN_NAMES_ALLOWED)
    )


def check_names(rep, app, args):
    main = poll(args.timeout, lambda: main_window(app))
    if not rep.check(main is not None, "the main window is in the accessible tree"):
        return
    scope = [main]
    dialog = None
    if args.editor:
        dialog = poll(args.timeout, lambda: editor(app))
        if rep.check(dialog is not None, "the item editor is in the accessible tree"):
            scope.append(dialog)

    # Every control a user reaches, as a screen reader reads it.
    controls = []
    for top in scope:
        rep.note(f"window: {describe(top)}")
        for a in descendants(top):
            if a is not top and role(a) in CONTROL_ROLES and showing(a):
                controls.append(a)
    lst = the_list(app)
    data_cells = set()
    if lst is not None:
        _, _, rows = table_cells(lst)
        for row in rows:
            for c in DATA_COLUMNS:
                data_cells.add(extents(row[c]))
    for a in controls:
        rep.note(f"control: {describe(a)}")
    unnamed = []
    for a in controls:
        n = name(a)
        if role(a) == pyatspi.ROLE_TABLE_CELL and extents(a) in data_cells:
            if not n:
                unnamed.append(a)
            continue
        if not spoken_words(n):
            unnamed.append(a)
    rep.check(
        not unnamed,
        f"every one of the {len(controls)} controls has a name made of words",
        "; ".join(describe(a) for a in unnamed),
    )

    # The toolbar: one name per command, the tooltip without its key.
    toolbar = next((a for a in descendants(main) if role(a) == pyatspi.ROLE_TOOL_BAR), None)
    buttons = [a for a in children(toolbar) if role(a) == pyatspi.ROLE_PUSH_BUTTON and showing(a)] if toolbar else []
    got = [name(b) for b in sorted(buttons, key=lambda b: extents(b)[0])]
    rep.check(got == TOOLBAR_NAMES, "the toolbar buttons are named after their commands", f"got {got}")

    # The list, its headers and the command cells of every row.
    if rep.check(lst is not None, "the list is in the accessible tree"):
        rep.check(name(lst) == LIST_NAME, f'the list is named "{LIST_NAME}"', f"got {name(lst)!r}")
        table, headers, rows = table_cells(lst)
        got = [name(h) if h is not None else None for h in headers]
        rep.check(got == COLUMN_NAMES, "the column headers are named in words", f"got {got}")
        if rep.check(len(rows) > 0, "the list has rows to read"):
            wrong = []
            for r, row in enumerate(rows):
                for c in range(len(COLUMN_NAMES)):
                    if c not in DATA_COLUMNS and name(row[c]) != COLUMN_NAMES[c]:
                        wrong.append(f"row {r} column {c}: {name(row[c])!r}")
            rep.check(
                not wrong,
                f'the command cells read "{COLUMN_NAMES[2]}", "{COLUMN_NAMES[3]}", "{COLUMN_NAMES[4]}"',
                "; ".join(wrong[:6]),
            )

    # The editor: each box named by its label, each button by what it does.
    if dialog is not None:
        ordered = editor_controls(dialog)
        got = [LABEL_TAIL.sub("", name(a)) if role(a) in EDIT_ROLES else name(a) for a in ordered]
        rep.check(got == EDITOR_NAMES, "the editor's controls are named in words", f"got {got}")
        labels = {}
        for a in ordered:
            if role(a) not in EDIT_ROLES:
                continue
            try:
                for rel in a.getRelationSet():
                    if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                        for i in range(rel.getNTargets()):
                            labels.setdefault(extents(a), []).append(name(rel.getTarget(i)))
            except GLib.Error:
                pass
        boxes = [a for a in ordered if role(a) in EDIT_ROLES]
        got = [[LABEL_TAIL.sub("", t) for t in labels.get(extents(b), [])] for b in boxes]
        rep.check(
            got == [["Название"], ["Значение"], ["Формат"]],
            "each text box is labelled by the label before it",
            f"got {got}",
        )


def check_list_focus(rep, app, args):
    lst = poll(args.timeout, lambda: (lambda l: l if l is not None and has(l, pyatspi.STATE_FOCUSED) else None)(the_list(app)))
    rep.check(lst is not None, f"the list has the keyboard focus {args.when}".rstrip(),
              f"focus is on {describe(focused(app))}" if focused(app) is not None else "nothing focused")


def check_selected(rep, app, args):
    def selected_row():
        lst = the_list(app)
        if lst is None or not has(lst, pyatspi.STATE_FOCUSED):
            return None
        table, _, rows = table_cells(lst)
        sel = list(table.getSelectedRows())
        if sel != [args.row] or args.row >= len(rows):
            return None
        if not all(has(cell, pyatspi.STATE_SELECTED) for cell in rows[args.row]):
            return None
        return rows[args.row]

    what = f"{' '.join(args.key)} selects row {args.row}" if args.key else f"row {args.row} is selected"
    if args.key:
        # A key proves nothing about a row that was selected before it.
        already = selected_row() is not None
        press(*args.key)
        if already:
            rep.check(False, what, f"row {args.row} was selected already before the key")
            return
    row = poll(args.timeout, selected_row)
    lst = the_list(app)
    detail = ""
    if row is None and lst is not None:
        table, _, rows = table_cells(lst)
        detail = f"selected rows {list(table.getSelectedRows())} of {len(rows)}, list focused {has(lst, pyatspi.STATE_FOCUSED)}"
    rep.check(row is not None, what + (f" ({name(row[0])})" if row else ""), detail)


def check_rows(rep, app, args):
    def rows_now():
        lst = the_list(app)
        if lst is None:
            return None
        _, _, rows = table_cells(lst)
        names = [name(r[0]) for r in rows]
        return names if names == args.names else None

    got = poll(args.timeout, rows_now)
    lst = the_list(app)
    now = [name(r[0]) for r in table_cells(lst)[2]] if lst is not None else None
    rep.check(got is not None, f"the list reads {args.names}", f"got {now}")


def check_focus(rep, app, args):
    """The focused control is the editor's n-th in reading order, and holds
    the text given."""
    def at_place():
        dialog = editor(app)
        if dialog is None:
            return None
        ordered = editor_controls(dialog)
        f = focused(app)
        if f is None or args.place >= len(ordered) or not same(f, ordered[args.place]):
            return None
        if args.text is not None and text_of(f) != args.text:
            return None
        return f

    f = poll(args.timeout, at_place)
    now = focused(app)
    detail = f"focus on {describe(now)}, text {text_of(now)!r}" if now is not None else "nothing focused"
    rep.check(f is not None, args.what, detail)


def check_tab_order(rep, app, args):
    dialog = poll(args.timeout, lambda: editor(app))
    if not rep.check(dialog is not None, "the item editor is open"):
        return
    ordered = editor_controls(dialog)
    start = poll(args.timeout, lambda: focused(app))
    if not rep.check(start is not None and same(start, ordered[0]),
                     "the editor opens with the focus in its first box",
                     f"focus on {describe(start) if start is not None else None}"):
        return
    visited = []
    for step in range(1, len(ordered) + 1):
        expected = ordered[step % len(ordered)]
        press("Tab")
        f = poll(args.timeout, lambda: (lambda x: x if same(x, expected) else None)(focused(app)))
        visited.append(describe(focused(app)) if focused(app) is not None else "nothing")
        if f is None:
            break
    for v in visited:
        rep.note(f"Tab: {v}")
    rep.check(len(visited) == len(ordered) and f is not None,
              f"Tab walks the editor's {len(ordered)} controls in reading order and comes back to the first")


def check_popup(rep, app, args):
    """A key on the focused control opens a popup menu the screen reader is
    told about; another key closes it and the focus comes back."""
    before = focused(app)
    seen = {"open": None, "path": None, "closed": False, "entries": []}

    def on_event(event):
        # A closed menu may be gone by the time its event is read: it is
        # known again by its object path, not asked for its role.
        if event.detail1 == 0:
            if seen["open"] is not None and event.source.path == seen["path"]:
                seen["closed"] = True
            return
        try:
            r = event.source.getRole()
        except GLib.Error:
            return
        if r in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU) and seen["open"] is None:
            seen["open"] = event.source
            seen["path"] = event.source.path
            try:
                seen["entries"] = [name(c) for c in children(event.source)]
            except GLib.Error:
                pass

    end = {"t": 0.0}

    def step(phase=[0]):
        if phase[0] == 0:
            press(*args.key)
            phase[0] = 1
            end["t"] = time.monotonic() + args.timeout
        elif phase[0] == 1 and (seen["open"] is not None or time.monotonic() > end["t"]):
            if seen["open"] is None:
                pyatspi.Registry.stop()
                return False
            press(*args.close)
            phase[0] = 2
            end["t"] = time.monotonic() + args.timeout
        elif phase[0] == 2 and (seen["closed"] or time.monotonic() > end["t"]):
            pyatspi.Registry.stop()
            return False
        return True

    def begin():
        step()
        GLib.timeout_add(100, step)
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing")
    GLib.timeout_add(300, begin)  # the listener is in place first
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, "object:state-changed:showing")

    menu = seen["open"]
    entries = seen["entries"]
    rep.check(menu is not None, f"{' '.join(args.key)} opens {args.what} (a popup menu{': ' + repr(entries) if entries else ''})")
    if menu is not None:
        rep.check(seen["closed"], f"{' '.join(args.close)} closes {args.what}")
        back = poll(args.timeout, lambda: (lambda f: f if same(f, before) else None)(focused(app)))
        rep.check(back is not None, f"the focus comes back to {describe(before) if before is not None else 'the control'}")


def check_window(rep, app, args):
    """A window other than the main one and the editor shows a text."""
    def found():
        for w in windows(app):
            if same(w, main_window(app)) or same(w, editor(app)):
                continue
            texts = [name(a) for a in descendants(w)] + [text_of(a) or "" for a in descendants(w)]
            if any(args.text in t for t in texts):
                return w
        return None

    if args.key:
        press(*args.key)
    w = poll(args.timeout, found)
    rep.check(w is not None, args.what, "no such window: " + "; ".join(describe(x) for x in windows(app)))
    if w is not None:
        rep.note(f"window: {describe(w)}")
        for a in descendants(w):
            if a is not w and role(a) in CONTROL_ROLES | {pyatspi.ROLE_LABEL}:
                rep.note(f"  {describe(a)}")
        if args.close:
            press(*args.close)
            gone = poll(args.timeout, lambda: not any(same(x, w) for x in windows(app)))
            rep.check(gone, f"{' '.join(args.close)} closes it")


def check_description(rep, app, args):
    pattern = re.compile(args.pattern, re.IGNORECASE)

    def matches():
        lst = the_list(app)
        if lst is None:
            return None
        found = pattern.search(description(lst)) is not None
        return lst if found != args.absent else None

    lst = poll(args.timeout, matches)
    now = description(the_list(app)) if the_list(app) is not None else None
    rep.check(lst is not None, args.what, f"the list's description is {now!r}")
    if lst is not None:
        rep.note(f"list: {describe(lst)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pid", type=int, required=True, help="the program's process id")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds to wait for a condition")
    sub = parser.add_subparsers(dest="command", required=True)

    p = sub.add_parser("names", help="every control has a name in words; the exact names")
    p.add_argument("--editor", action="store_true", help="the item editor is open too")
    p.set_defaults(run=check_names)

    p = sub.add_parser("list-focus", help="the list holds the keyboard focus")
    p.add_argument("when", nargs="?", default="")
    p.set_defaults(run=check_list_focus)

    p = sub.add_parser("selected", help="after the keys, the row is selected")
    p.add_argument("row", type=int)
    p.add_argument("key", nargs="*")
    p.set_defaults(run=check_selected)

    p = sub.add_parser("rows", help="the list's first column reads these names")
    p.add_argument("names", nargs="*")
    p.set_defaults(run=check_rows)

    p = sub.add_parser("focus", help="the focus is on the editor's n-th control")
    p.add_argument("place", type=int)
    p.add_argument("what")
    p.add_argument("--text")
    p.set_defaults(run=check_focus)

    p = sub.add_parser("tab-order", help="Tab walks the editor in reading order")
    p.set_defaults(run=check_tab_order)

    p = sub.add_parser("popup", help="a key opens a popup menu, another closes it")
    p.add_argument("what")
    p.add_argument("--key", nargs="+", required=True)
    p.add_argument("--close", nargs="+", default=["Escape"])
    p.set_defaults(run=check_popup)

    p = sub.add_parser("window", help="a key opens a window showing a text")
    p.add_argument("what")
    p.add_argument("text")
    p.add_argument("--key", nargs="*", default=[])
    p.add_argument("--close", nargs="*", default=[])
    p.set_defaults(run=check_window)

    p = sub.add_parser("description", help="the list's description matches a pattern")
    p.add_argument("what")
    p.add_argument("pattern")
    p.add_argument("--absent", action="store_true", help="wait until it does not match")
    p.set_defaults(run=check_description)

    args = parser.parse_args()
    rep = Report()
    app = poll(args.timeout, lambda: application(args.pid))
    if app is None:
        rep.check(False, f"process {args.pid} is not on the accessibility bus")
    else:
        args.run(rep, app, args)
    return 1 if rep.failed else 0


if __name__ == "__main__":
    sys.exit(main())
