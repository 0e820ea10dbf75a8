#!/usr/bin/python3
"""Drives the program over the session bus for run-main.sh. One connection throughout: an application object
belongs to the connection that made it, so separate `gdbus call`s could not make one and then use it.

Usage: drive-vantrel.py <task file>. Prints each answer; after the task is open it waits for a line on stdin,
then quits the program."""
import sys

import dbus

NAME, ROOT = "com.harlune.Vantrel", "/com/harlune/Vantrel"

bus = dbus.SessionBus()
app_path = bus.get_object(NAME, ROOT).CreateApplication(dbus_interface=NAME, timeout=120)  # activates the program
print("CreateApplication:", app_path, flush=True)
pid = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
    NAME, dbus_interface="org.freedesktop.DBus")
print("pid:", pid, flush=True)
app = dbus.Interface(bus.get_object(NAME, app_path), NAME + ".Application")
print("OpenTask:", app.OpenTask(sys.argv[1], timeout=120), flush=True)
sys.stdin.readline()
print("Quit:", bool(app.Quit(timeout=120)), flush=True)
