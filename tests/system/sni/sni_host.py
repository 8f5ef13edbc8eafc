#!/usr/bin/python3
"""A small StatusNotifierItem watcher and host for the system tests.

It owns org.kde.StatusNotifierWatcher on the session bus, as a desktop's tray
would, keeps the items that register, drops an item when its owner leaves the
bus, and lets a test script look at an item and use it the way a tray does:
read its tip, activate it, ask for its menu and click an entry.

The test script drives it through its own name, org.tallyrolltest.Host
(see sni_ctl.py). Every call it makes to an item is asynchronous: the program
calls the watcher while it sets its icon up, and a host that waited on the
program at that moment would leave both waiting for each other.
"""

import json
import os
import signal
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
WATCHER_IFACE = "org.kde.StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
ITEM_DEFAULT_PATH = "/StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
PROPS_IFACE = "org.freedesktop.DBus.Properties"
CONTROL_NAME = "org.tallyrolltest.Host"
CONTROL_PATH = "/Host"
CONTROL_IFACE = "org.tallyrolltest.Host"
CALL_TIMEOUT = 5.0

started = time.monotonic()


def log(text):
    print("[host %.3f] %s" % (time.monotonic() - started, text), flush=True)


def plain(value):
    """D-Bus values as JSON-friendly Python values."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.Int32, dbus.Int64,
                          dbus.UInt16, dbus.UInt32, dbus.UInt64)):
        return int(value)
    if isinstance(value, dbus.Double):
        return float(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, dbus.Signature)):
        return str(value)
    if isinstance(value, dbus.Array) and value.signature == "y":
        return "<%d bytes>" % len(value)
    if isinstance(value, dbus.ByteArray):
        return "<%d bytes>" % len(value)
    if isinstance(value, (list, tuple, dbus.Array, dbus.Struct)):
        return [plain(v) for v in value]
    if isinstance(value, (dict, dbus.Dictionary)):
        return {str(k): plain(v) for k, v in value.items()}
    return value


def menu_node(layout):
    """One (id, properties, children) node of a dbusmenu layout as a dict."""
    item_id, props, children = layout
    node = {"id": int(item_id)}
    node.update({str(k): plain(v) for k, v in props.items()})
    node["children"] = [menu_node(c) for c in children]
    return node


def bare_label(label):
    # dbusmenu marks the access key with "_"; "__" is a real underscore.
    return label.replace("__", "\0").replace("_", "").replace("\0", "_")


def find_label(node, label):
    if bare_label(node.get("label", "")) == label:
        return node
    for child in node["children"]:
        found = find_label(child, label)
        if found is not None:
            return found
    return None


class Item:
    def __init__(self, bus_name, path, sender):
        self.bus_name = bus_name
        self.path = path
        self.sender = sender
        self.registered_at = time.monotonic()

    @property
    def key(self):
        return self.bus_name + self.path


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, WATCHER_PATH)
        self.bus = bus
        self.items = {}
        self.hosts = set()
        self.watcher_up_at = None
        bus.add_signal_receiver(self.on_name_owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus", "org.freedesktop.DBus",
                                "/org/freedesktop/DBus")

    # --- org.kde.StatusNotifierWatcher
    @dbus.service.method(WATCHER_IFACE, in_signature="s", out_signature="",
                         sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names itself by a bus name (its object then sits at the
        # usual path) or by an object path on the caller's own connection.
        if service.startswith("/"):
            bus_name, path = sender, str(service)
        else:
            bus_name, path = str(service), ITEM_DEFAULT_PATH
        item = Item(bus_name, path, sender)
        if item.key in self.items:
            log("item registered again: %s" % item.key)
            return
        self.items[item.key] = item
        log("item registered: %s (from %s, asked with %s)" % (item.key, sender, service))
        self.StatusNotifierItemRegistered(item.key)

    @dbus.service.method(WATCHER_IFACE, in_signature="s", out_signature="",
                         sender_keyword="sender")
    def RegisterStatusNotifierHost(self, service, sender=None):
        self.hosts.add(str(service))
        log("host registered: %s (from %s)" % (service, sender))
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER_IFACE, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER_IFACE, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER_IFACE, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.signal(WATCHER_IFACE, signature="")
    def StatusNotifierHostUnregistered(self):
        pass

    # --- org.freedesktop.DBus.Properties
    def properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(list(self.items), signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        props = self.properties()
        if interface != WATCHER_IFACE or name not in props:
            raise dbus.exceptions.DBusException(
                "no property %s.%s" % (interface, name),
                name="org.freedesktop.DBus.Error.UnknownProperty")
        return props[name]

    @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface not in (WATCHER_IFACE, ""):
            return dbus.Dictionary({}, signature="sv")
        return dbus.Dictionary(self.properties(), signature="sv")

    @dbus.service.method(PROPS_IFACE, in_signature="ssv", out_signature="")
    def Set(self, interface, name, value):
        raise dbus.exceptions.DBusException(
            "read-only property", name="org.freedesktop.DBus.Error.PropertyReadOnly")

    @dbus.service.signal(PROPS_IFACE, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    # Qt reads the watcher's properties through an interface proxy that only
    # knows what the introspection data declares.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        declared = ('<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                    '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                    '<property name="ProtocolVersion" type="i" access="read"/>')
        opening = '<interface name="%s">' % WATCHER_IFACE
        return xml.replace(opening, opening + declared, 1)

    # --- owners leaving the bus
    def on_name_owner_changed(self, name, old_owner, new_owner):
        if new_owner:
            return
        gone = [key for key, item in self.items.items()
                if item.bus_name == name or item.sender == name]
        for key in gone:
            del self.items[key]
            log("item unregistered: %s (%s left the bus)" % (key, name))
            self.StatusNotifierItemUnregistered(key)


class Control(dbus.service.Object):
    """What the test script asks of the tray host."""

    def __init__(self, bus, watcher):
        super().__init__(bus, CONTROL_PATH)
        self.bus = bus
        self.watcher = watcher

    def first_item(self, error_cb):
        if not self.watcher.items:
            error_cb(dbus.exceptions.DBusException(
                "no item is registered", name="org.tallyrolltest.Error.NoItem"))
            return None
        # The newest item: after a restart of the program it is the live one.
        return max(self.watcher.items.values(), key=lambda i: i.registered_at)

    def call_item(self, item, interface, method, args, signature, reply_cb, error_cb, path=None):
        self.bus.call_async(item.bus_name, path or item.path, interface, method,
                            signature, args, reply_cb, error_cb, timeout=CALL_TIMEOUT)

    @dbus.service.method(CONTROL_IFACE, in_signature="", out_signature="as")
    def Items(self):
        return dbus.Array(list(self.watcher.items), signature="s")

    @dbus.service.method(CONTROL_IFACE, in_signature="", out_signature="s")
    def Timing(self):
        """When the watcher name was taken and when each item registered,
        in seconds on one clock."""
        return json.dumps({
            "watcher_up": self.watcher.watcher_up_at,
            "items": {k: i.registered_at for k, i in self.watcher.items.items()},
        })

    @dbus.service.method(CONTROL_IFACE, in_signature="", out_signature="s",
                         async_callbacks=("reply_cb", "error_cb"))
    def Properties(self, reply_cb, error_cb):
        item = self.first_item(error_cb)
        if item is None:
            return

        def got(props):
            result = {k: plain(v) for k, v in props.items()}
            tip = props.get("ToolTip")
            # ToolTip is (icon name, icon pixmaps, title, description).
            result["ToolTipTitle"] = str(tip[2]) if tip is not None and len(tip) > 2 else None
            result["Service"] = item.bus_name
            result["Path"] = item.path
            reply_cb(json.dumps(result, ensure_ascii=False))

        self.call_item(item, PROPS_IFACE, "GetAll", (ITEM_IFACE,), "s", got, error_cb)

    @dbus.service.method(CONTROL_IFACE, in_signature="ii", out_signature="",
                         async_callbacks=("reply_cb", "error_cb"))
    def Activate(self, x, y, reply_cb, error_cb):
        item = self.first_item(error_cb)
        if item is not None:
            self.call_item(item, ITEM_IFACE, "Activate", (x, y), "ii",
                           lambda: reply_cb(), error_cb)

    @dbus.service.method(CONTROL_IFACE, in_signature="ii", out_signature="",
                         async_callbacks=("reply_cb", "error_cb"))
    def ContextMenu(self, x, y, reply_cb, error_cb):
        item = self.first_item(error_cb)
        if item is not None:
            self.call_item(item, ITEM_IFACE, "ContextMenu", (x, y), "ii",
                           lambda: reply_cb(), error_cb)

    def with_layout(self, item, done, error_cb):
        """Calls done(menu path, layout tree) the way a tray opens a menu:
        the menu path from the item, AboutToShow on the root, then the layout."""

        def got_menu_path(path):
            def about_to_show_done(*_):
                self.call_item(item, MENU_IFACE, "GetLayout",
                               (0, -1, dbus.Array([], signature="s")), "iias",
                               lambda revision, layout: done(str(path), menu_node(layout)),
                               error_cb, path=path)

            self.call_item(item, MENU_IFACE, "AboutToShow", (0,), "i",
                           about_to_show_done, about_to_show_done, path=path)

        self.call_item(item, PROPS_IFACE, "Get", (ITEM_IFACE, "Menu"), "ss",
                       got_menu_path, error_cb)

    @dbus.service.method(CONTROL_IFACE, in_signature="", out_signature="s",
                         async_callbacks=("reply_cb", "error_cb"))
    def MenuLayout(self, reply_cb, error_cb):
        item = self.first_item(error_cb)
        if item is not None:
            self.with_layout(item, lambda path, tree: reply_cb(
                json.dumps(tree, ensure_ascii=False)), error_cb)

    @dbus.service.method(CONTROL_IFACE, in_signature="s", out_signature="",
                         async_callbacks=("reply_cb", "error_cb"))
    def ClickMenu(self, label, reply_cb, error_cb):
        item = self.first_item(error_cb)
        if item is None:
            return

        def click(path, tree):
            node = find_label(tree, str(label))
            if node is None:
                error_cb(dbus.exceptions.DBusException(
                    "no menu entry %r" % str(label), name="org.tallyrolltest.Error.NoEntry"))
                return
            log("clicking menu entry %r (id %d)" % (str(label), node["id"]))
            self.call_item(item, MENU_IFACE, "Event",
                           (node["id"], "clicked", dbus.Int32(0, variant_level=1),
                            dbus.UInt32(int(time.time()) & 0xFFFFFFFF)),
                           "isvu", lambda: reply_cb(), error_cb, path=path)

        self.with_layout(item, click, error_cb)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()

    # The objects come before the names, so no caller finds a name without them.
    watcher = Watcher(bus)
    Control(bus, watcher)
    flags = dbus.bus.NAME_FLAG_DO_NOT_QUEUE
    for name in (WATCHER_NAME, "org.kde.StatusNotifierHost-%d" % os.getpid(), CONTROL_NAME):
        if bus.request_name(name, flags) not in (dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER,
                                                 dbus.bus.REQUEST_NAME_REPLY_ALREADY_OWNER):
            log("cannot own %s" % name)
            return 1
        if name == WATCHER_NAME:
            watcher.watcher_up_at = time.monotonic()
    watcher.hosts.add("org.kde.StatusNotifierHost-%d" % os.getpid())
    watcher.StatusNotifierHostRegistered()
    log("watcher and host up as %s" % bus.get_unique_name())

    for sig in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, sig, loop.quit)
    loop.run()
    log("host stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
