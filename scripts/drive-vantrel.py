#!/usr/bin/python3
"""Drives the program over the session bus for run-main.sh. One connection throughout: an application object
belongs to the connection that made it, so separate `gdbus call`s could not make one and then use it.

Usage: drive-vantrel.py <task file>. Prints each answer; once the task is open it selects its sheets and zooms
the layout to 20% as a person does (a click into the layout view, Ctrl+A, the zoom box's 20%), finding those
widgets through the accessibility bus rather than by screen positions, and prints "shown"; then it waits for a
line on stdin and quits the program."""
import subprocess
import sys
import time

import dbus

NAME, ROOT = "com.harlune.Vantrel", "/com/harlune/Vantrel"
ACCESSIBLE = "org.a11y.atspi.Accessible"


class Widgets:
    """The program's widgets as the accessibility bus shows them (the program runs with
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; the bus is started before it, so it registers at its start)."""

    def __init__(self, session):
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
        self.bus = dbus.bus.BusConnection(address)

    def _object(self, ref):
        return self.bus.get_object(ref[0], ref[1], introspect=False)

    def _children(self, ref):
        return [c for c in self._object(ref).GetChildren(dbus_interface=ACCESSIBLE) if not c[1].endswith("/null")]

    def _describe(self, ref):
        obj = self._object(ref)
        name = obj.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties")
        return str(obj.GetRoleName(dbus_interface=ACCESSIBLE)), str(name)

    def extents(self, ref):
        return tuple(int(v) for v in self._object(ref).GetExtents(0, dbus_interface="org.a11y.atspi.Component"))

    def each(self, accept, start=None):
        """The widgets, depth first, for which accept(role, name, ref) holds."""
        pending = [start] if start else list(
            self._object(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")).GetChildren(
                dbus_interface=ACCESSIBLE))
        while pending:
            ref = pending.pop(0)
            role, name = self._describe(ref)
            if accept(role, name, ref):
                yield ref
            pending[0:0] = self._children(ref)

    def find(self, accept, start=None):
        return next(self.each(accept, start), None)

    def wait_for(self, accept, start=None, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ref = self.find(accept, start)
            if ref and self.extents(ref)[2] > 0:
                return ref
            time.sleep(0.2)
        raise SystemExit("drive-vantrel: no widget found in time")

    def click(self, ref):
        x, y, w, h = self.extents(ref)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def show_sheets_with_selection(widgets, title):
    # The layout view: the task window's largest pane without children of its own.
    window = widgets.wait_for(lambda role, name, ref: role == "frame" and name == title)
    panes = widgets.each(lambda role, name, ref: role == "filler" and not widgets._children(ref), window)
    layout = max(panes, key=lambda ref: widgets.extents(ref)[2] * widgets.extents(ref)[3])
    widgets.click(layout)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    # The zoom box is the combo box offering 20%.
    zoom = widgets.wait_for(lambda role, name, ref: role == "combo box" and widgets.find(
        lambda r, n, _: r == "list item" and n == "20%", ref) is not None)
    widgets.click(zoom)
    widgets.click(widgets.wait_for(lambda role, name, ref: role == "list item" and name == "20%", zoom))
    deadline = time.monotonic() + 30
    while widgets._describe(zoom)[1] != "20%" and time.monotonic() < deadline:
        time.sleep(0.2)


session = dbus.SessionBus()
widgets = Widgets(session)
app_path = session.get_object(NAME, ROOT).CreateApplication(dbus_interface=NAME, timeout=120)  # activates it
print("CreateApplication:", app_path, flush=True)
pid = session.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
    NAME, dbus_interface="org.freedesktop.DBus")
print("pid:", pid, flush=True)
app = dbus.Interface(session.get_object(NAME, app_path), NAME + ".Application")
task_path = app.OpenTask(sys.argv[1], timeout=120)
print("OpenTask:", task_path, flush=True)
title = session.get_object(NAME, task_path).Get(NAME + ".Task", "Title", dbus_interface="org.freedesktop.DBus.Properties")
show_sheets_with_selection(widgets, str(title))
print("shown", flush=True)
sys.stdin.readline()
print("Quit:", bool(app.Quit(timeout=120)), flush=True)
