"""The AT-SPI bus: accessibility switched on as a screen reader switches it
on, and the events heard on it delivered to their listeners."""
import time

from gi.repository import Gio, GLib

from .tree import fail


def enable():
    """The IsEnabled property of org.a11y.Status on the session bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.a11y.Status", "IsEnabled")),
                          GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 5000, None)
    if not reply.unpack()[0]:
        fail("org.a11y.Status IsEnabled stayed false")


def pump_events(seconds):
    """Delivers the events heard for `seconds` to their listeners."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)
