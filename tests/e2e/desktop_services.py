#!/usr/bin/python3
"""Stand-ins for the desktop's notification server and file manager, on the session bus of
DBUS_SESSION_BUS_ADDRESS, as GNOME's, KDE's or Nautilus serve them: --notifications serves
org.freedesktop.Notifications, --file-manager org.freedesktop.FileManager1. Every call is
printed as one line of JSON ({"call": "Notify", "args": [...], "id": 1}, a notice with the id
it was given), "ready" once the names are owned. A line "invoke ID ACTION" on standard input sends ActionInvoked, as a click on the
notification's action does, and prints "sent". Used by the platform's tests and the
end-to-end run.

Usage: desktop_services.py [--notifications] [--file-manager]
"""

import json
import sys

from gi.repository import Gio, GLib

SERVICES = {
    "--notifications": ("org.freedesktop.Notifications", "/org/freedesktop/Notifications", """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>"""),
    "--file-manager": ("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowItemProperties">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>"""),
}

last_id = 0


def printable(method, args):
    """A call's arguments as JSON holds them; an icon's pixels as their count of bytes."""
    args = list(args)
    if method == "Notify" and "image-data" in args[6]:
        hints = dict(args[6])
        image = list(hints["image-data"])
        image[6] = len(image[6])
        hints["image-data"] = image
        args[6] = hints
    return args


def call(connection, sender, path, interface, method, parameters, invocation):
    global last_id
    args = parameters.unpack()
    heard = {"call": method, "args": printable(method, args)}
    if method == "Notify":
        last_id = args[1] or last_id + 1
        heard["id"] = last_id
    print(json.dumps(heard, ensure_ascii=False), flush=True)
    if method == "Notify":
        invocation.return_value(GLib.Variant("(u)", (last_id,)))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "icon-static"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "brenmoor", "1", "1.2")))
    else:
        invocation.return_value(None)


def command(channel, condition, connection):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    word, number, action = line.split()
    if word == "invoke":
        connection.emit_signal(None, "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications", "ActionInvoked",
                               GLib.Variant("(us)", (int(number), action)))
        connection.flush_sync(None)
        print("sent", flush=True)
    return True


wanted = [SERVICES[flag] for flag in sys.argv[1:]]
owned = []


def acquired(connection, name):
    owned.append(name)
    if len(owned) == len(wanted):
        print("ready", flush=True)


connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for name, path, xml in wanted:
    node = Gio.DBusNodeInfo.new_for_xml(xml)
    connection.register_object(path, node.interfaces[0], call, None, None)
    Gio.bus_own_name_on_connection(connection, name, Gio.BusNameOwnerFlags.NONE, acquired, None)
if not wanted:
    print("ready", flush=True)
channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP,
                  command, connection)
loop = GLib.MainLoop()
loop.run()
