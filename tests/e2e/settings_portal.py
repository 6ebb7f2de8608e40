#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's settings, as GNOME or KDE serve them, on the session
bus of DBUS_SESSION_BUS_ADDRESS. Each line on standard input, "GROUP KEY VALUE" with the value
in GVariant text ("false", "0.0", "uint32 1"), sets that setting and sends SettingChanged;
Read answers what was set. It prints "ready" once it owns its name and "sent" after each
signal. Used by the tests of the program and of its motion setting.
"""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
XML = f"""
<node>
  <interface name="{INTERFACE}">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>
"""

settings = {}


def call(connection, sender, path, interface, method, parameters, invocation):
    found = settings.get(parameters.unpack())
    if found is None:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "not found")
        return
    # The portal wraps the value in one more variant.
    invocation.return_value(GLib.Variant.new_tuple(GLib.Variant("v", found)))


def command(channel, condition, connection):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    group, key, text = line.strip().split(" ", 2)
    value = GLib.Variant.parse(None, text, None, None)
    settings[(group, key)] = value
    connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                           GLib.Variant("(ssv)", (group, key, value)))
    connection.flush_sync(None)
    print("sent", flush=True)
    return True


def acquired(connection, name):
    print("ready", flush=True)


connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
node = Gio.DBusNodeInfo.new_for_xml(XML)
connection.register_object(PATH, node.interfaces[0], call, None, None)
Gio.bus_own_name_on_connection(connection, NAME, Gio.BusNameOwnerFlags.NONE, acquired, None)
channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP,
                  command, connection)
loop = GLib.MainLoop()
loop.run()
