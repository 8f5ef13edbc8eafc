#!/usr/bin/python3
"""Asks the test tray host (sni_host.py) one thing and prints the answer.

    sni_ctl.py items             registered items, one a line
    sni_ctl.py timing            JSON: when the watcher came up, when items registered
    sni_ctl.py props             JSON: the first item's properties (+ ToolTipTitle)
    sni_ctl.py activate          a left click on the icon
    sni_ctl.py context-menu      the item's own context menu request
    sni_ctl.py menu              JSON: the item's menu layout
    sni_ctl.py menu-summary      the menu as text, one entry a line (see summary())
    sni_ctl.py click LABEL       clicks the menu entry with that label
    sni_ctl.py delay             seconds from the watcher's start to the newest item

Exit status 0 on success, 1 when the host or the item answered with an error.
"""

import json
import sys

import dbus

CONTROL_NAME = "org.tallyrolltest.Host"
CONTROL_PATH = "/Host"
CONTROL_IFACE = "org.tallyrolltest.Host"


def summary(node, depth=0):
    """One line an entry, indented by submenu depth:
    "label|enabled|checkmark=0|submenu", "---" for a separator, with
    "disabled" and "hidden" in place of "enabled" where they apply."""
    lines = []
    for child in node["children"]:
        pad = "  " * depth
        if not child.get("visible", True):
            state = "hidden"
        elif not child.get("enabled", True):
            state = "disabled"
        else:
            state = "enabled"
        if child.get("type") == "separator":
            lines.append(pad + "---" + ("" if state == "enabled" else "|" + state))
            continue
        label = child.get("label", "").replace("__", "\0").replace("_", "").replace("\0", "_")
        parts = [label, state]
        toggle = child.get("toggle-type", "")
        if toggle:
            parts.append("%s=%s" % (toggle, child.get("toggle-state", -1)))
        if child.get("children-display") == "submenu" or child["children"]:
            parts.append("submenu")
        lines.append(pad + "|".join(parts))
        lines.extend(summary(child, depth + 1))
    return lines


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    command, args = argv[1], argv[2:]
    try:
        host = dbus.Interface(dbus.SessionBus().get_object(CONTROL_NAME, CONTROL_PATH,
                                                            introspect=False),
                              CONTROL_IFACE)
        if command == "items":
            for key in host.Items(timeout=10):
                print(key)
        elif command == "timing":
            print(host.Timing(timeout=10))
        elif command == "props":
            print(host.Properties(timeout=10))
        elif command == "activate":
            host.Activate(dbus.Int32(10), dbus.Int32(10), timeout=10)
        elif command == "context-menu":
            host.ContextMenu(dbus.Int32(10), dbus.Int32(10), timeout=10)
        elif command == "menu":
            print(host.MenuLayout(timeout=10))
        elif command == "menu-summary":
            print("\n".join(summary(json.loads(host.MenuLayout(timeout=10)))))
        elif command == "delay":
            timing = json.loads(host.Timing(timeout=10))
            if not timing["items"] or timing["watcher_up"] is None:
                print("sni_ctl: no item is registered", file=sys.stderr)
                return 1
            print("%.3f" % (max(timing["items"].values()) - timing["watcher_up"]))
        elif command == "click" and len(args) == 1:
            host.ClickMenu(args[0], timeout=10)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except dbus.exceptions.DBusException as error:
        print("sni_ctl: %s: %s" % (error.get_dbus_name(), error.get_dbus_message()),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
