#!/usr/bin/python3
"""The automation server end to end on a private dbus-daemon, with a client that is not ours (python3-dbus).

Usage: automation_bus.py <vantrel program> <source dir>. The program is activated by the daemon from the
service file that `-Register` wrote into this test's XDG data folder; its PATH starts with a recording
xdg-open, so it opens nothing outside the test."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

PROGRAM, SOURCES = sys.argv[1], sys.argv[2]
NAME, ROOT = "com.harlune.Vantrel", "/com/harlune/Vantrel"
APP_IFACE, TASK_IFACE = NAME + ".Application", NAME + ".Task"
WORK = tempfile.mkdtemp(prefix="vantrel-bus-")
ENV = dict(os.environ, XDG_DATA_HOME=WORK + "/data", XDG_DATA_DIRS=WORK + "/data", XDG_CONFIG_HOME=WORK + "/config",
           HOME=WORK + "/home", TMPDIR=WORK + "/tmp", QT_QPA_PLATFORM="offscreen", PATH=WORK + "/bin:" + os.environ["PATH"])
for sub in ("data", "config", "home", "tmp", "bin"):
    os.makedirs(os.path.join(WORK, sub), exist_ok=True)
with open(WORK + "/bin/xdg-open", "w") as f:
    f.write("#!/bin/sh\necho \"$@\" >> \"%s/xdg-open.log\"\n" % WORK)
os.chmod(WORK + "/bin/xdg-open", 0o755)


def interface_shape(xml_text, name):
    """The members of one interface, as a comparable structure."""
    for iface in ET.fromstring(xml_text).iter("interface"):
        if iface.get("name") == name:
            return sorted((m.tag, m.get("name"), m.get("type"), m.get("access"),
                           tuple((a.get("name"), a.get("type"), a.get("direction")) for a in m.iter("arg")))
                          for m in iface)
    return None


def committed(name):
    with open(os.path.join(SOURCES, "vantrel/app/automation", name + ".xml")) as f:
        return interface_shape(f.read(), name)


class Signals:
    """Records the signals of one object path."""
    def __init__(self, bus, path):
        self.seen = []
        bus.add_signal_receiver(lambda *args, **kw: self.seen.append((kw["member"],) + tuple(str(a) for a in args)),
                                path=path, member_keyword="member", sender_keyword="sender")


def pump(condition=lambda: False, seconds=5.0):
    context = GLib.MainContext.default()
    deadline = time.time() + seconds
    while time.time() < deadline and not condition():
        context.iteration(False)
        time.sleep(0.01)
    return condition()


class AutomationBus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run([PROGRAM, "-Register"], env=ENV, check=True, timeout=60)
        cls.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                      env=ENV, stdout=subprocess.PIPE, text=True)
        cls.address = cls.daemon.stdout.readline().strip()
        ENV["DBUS_SESSION_BUS_ADDRESS"] = cls.address
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)

    @classmethod
    def tearDownClass(cls):
        cls.daemon.send_signal(signal.SIGTERM)
        cls.daemon.wait(timeout=10)
        shutil.rmtree(WORK, ignore_errors=True)

    def connect(self):
        return dbus.bus.BusConnection(self.address)

    def application(self, bus):
        path = bus.get_object(NAME, ROOT).CreateApplication(dbus_interface=NAME, timeout=60)
        return path, dbus.Interface(bus.get_object(NAME, path), APP_IFACE)

    def prop(self, bus, path, iface, name):
        return bus.get_object(NAME, path).Get(iface, name, dbus_interface="org.freedesktop.DBus.Properties")

    def error_name(self, call, *args):
        try:
            call(*args)
        except dbus.DBusException as e:
            return e.get_dbus_name()
        return None

    def test_1_interfaces_and_registration(self):
        for name in (NAME, APP_IFACE, TASK_IFACE):
            installed = os.path.join(WORK, "data/dbus-1/interfaces", name + ".xml")
            self.assertEqual(subprocess.run(["xmllint", "--noout", installed]).returncode, 0)
        bus = self.connect()
        app_path, app = self.application(bus)  # activates the program
        task = app.NewTask()
        for path, name in ((ROOT, NAME), (app_path, APP_IFACE), (task, TASK_IFACE)):
            introspected = bus.get_object(NAME, path).Introspect(dbus_interface="org.freedesktop.DBus.Introspectable")
            self.assertEqual(interface_shape(introspected, name), committed(name), path)
        bus.get_object(NAME, task).Close(dbus_interface=TASK_IFACE)
        app.Release()

    def test_2_task_road(self):
        bus = self.connect()
        app_path, app = self.application(bus)
        events = Signals(bus, app_path)
        count = self.prop(bus, app_path, APP_IFACE, "TaskCount")
        path = app.NewTask()
        self.assertTrue(pump(lambda: ("EndNewTask",) == tuple(e[0] for e in events.seen if e[0] == "EndNewTask")))
        title = str(self.prop(bus, path, TASK_IFACE, "Title"))
        self.assertEqual([e for e in events.seen if e[0].endswith("NewTask")],
                         [("BeginNewTask", title), ("EndNewTask", title)])
        task = dbus.Interface(bus.get_object(NAME, path), TASK_IFACE)
        task_events = Signals(bus, path)
        text = os.path.join(WORK, "notes.txt")
        with open(text, "w") as f:
            f.write("not a drawing")
        drawings = os.path.join(WORK, "drawings")  # the PDF files are written beside them
        os.makedirs(drawings, exist_ok=True)
        for name in ("A3-title.dxf", "two-frames.dxf"):
            shutil.copy(os.path.join(SOURCES, "vantrel/app/samples", name), drawings)
        posted = task.AddDrawings([drawings + "/A3-title.dxf", drawings + "/two-frames.dxf", text], timeout=60)
        self.assertEqual(posted, 2)
        self.assertTrue(pump(lambda: any(e[0] == "EndExecuteTask" for e in events.seen), 60))
        self.assertIn(("BeginExecuteTask", title), events.seen)
        self.assertIn(("EndExecuteTask", title), events.seen)
        self.assertEqual(task.AddDrawing(os.path.join(WORK, "missing.dxf")), 0)
        pipe = os.path.join(WORK, "pipe.dxf")  # no regular file: refused, never read
        os.mkfifo(pipe)
        self.assertEqual(task.AddDrawing(pipe, timeout=30), 0)
        invalid = "org.freedesktop.DBus.Error.InvalidArgs"
        for call, arg in ((task.AddDrawing, "drawings/A3-title.dxf"), (task.AddDrawings, ["drawings/A3-title.dxf"]),
                          (task.SaveAs, "rel.vnt"), (app.OpenTask, "t.vnt")):
            self.assertEqual(self.error_name(call, arg), invalid, arg)
        self.check_export(task, task_events, title)
        self.assertFalse(task.ChangeOutputForm("A3"))  # nothing is selected
        self.assertEqual(self.error_name(task.SaveAs, os.path.join(WORK, "t.txt")),
                         "org.freedesktop.DBus.Error.InvalidArgs")
        saved = os.path.join(WORK, "t.vnt")
        task.SaveAs(saved)
        self.assertEqual(self.prop(bus, path, TASK_IFACE, "Title"), "t.vnt")
        self.assertFalse(self.prop(bus, path, TASK_IFACE, "Modified"))
        self.assertEqual(subprocess.run([sys.executable, os.path.join(SOURCES, "vantrel/core/tests/check_vnt.py"),
                                         saved]).returncode, 0)
        self.assertEqual(app.OpenTask(saved), path)
        self.assertEqual(self.error_name(app.OpenTask, os.path.join(WORK, "x.txt")),
                         "com.harlune.Vantrel.Error.Failed")
        # A FIFO named as a task is refused at once: nothing waits on it, and the next call is answered.
        fifo = os.path.join(WORK, "p.vnt")
        os.mkfifo(fifo)
        self.assertEqual(self.error_name(lambda p: app.OpenTask(p, timeout=5), fifo), "com.harlune.Vantrel.Error.Failed")
        # Files named as tasks that hold no task: Failed with the reader's error line, and nothing opens.
        no_tasks = {"random.vnt": lambda p: open(p, "wb").write(os.urandom(4096)),
                    "empty.vnt": lambda p: open(p, "wb").close(),
                    "zero.vnt": lambda p: os.symlink("/dev/zero", p)}
        for name, make in no_tasks.items():
            no_task = os.path.join(WORK, name)
            make(no_task)
            try:
                app.OpenTask(no_task, timeout=60)
                self.fail(name + " opened")
            except dbus.DBusException as e:
                self.assertEqual(e.get_dbus_name(), "com.harlune.Vantrel.Error.Failed", name)
                self.assertRegex(e.get_dbus_message(), r"(^|\n)E\d+:", name)
        self.assertEqual(self.prop(bus, app_path, APP_IFACE, "TaskCount"), count + 1)
        task.Close()
        self.assertTrue(pump(lambda: ("BeginClose",) in task_events.seen))
        self.assertTrue(pump(lambda: self.error_name(task.Save) == "org.freedesktop.DBus.Error.UnknownObject"))
        app.Release()

    def check_export(self, task, events, title):
        task.Export(1)
        self.assertTrue(pump(lambda: any(e[0] == "EndExport" for e in events.seen), 120))
        run = [e for e in events.seen if "Export" in e[0]]
        self.assertEqual(run[0], ("BeginExport", title))
        self.assertEqual(run[-1], ("EndExport", title))
        files = run[1:-1]
        self.assertTrue(files)
        for begin, end in zip(files[::2], files[1::2]):
            self.assertEqual((begin[0], end[0], begin[1]), ("BeginExportOneFile", "EndExportOneFile", end[1]))
            self.assertEqual(subprocess.run(["pdfinfo", end[1]], capture_output=True).returncode, 0, end[1])
        self.assertEqual(len(files) % 2, 0)

    def test_3_peers_are_checked(self):
        bus, other = self.connect(), self.connect()
        app_path, app = self.application(bus)
        task = app.NewTask()
        foreign = dbus.Interface(other.get_object(NAME, app_path), APP_IFACE)
        self.assertEqual(self.error_name(foreign.NewTask), "org.freedesktop.DBus.Error.AccessDenied")
        save = other.get_object(NAME, task).get_dbus_method("Save", TASK_IFACE)
        self.assertEqual(self.error_name(save), "org.freedesktop.DBus.Error.AccessDenied")
        self.check_properties(bus, other, app_path, task)
        bus.get_object(NAME, task).Close(dbus_interface=TASK_IFACE)
        app.Release()

    def check_properties(self, bus, other, app_path, task):
        """Properties answer the same peers as the calls: `other` holds no application object yet."""
        def props(conn, path):
            return dbus.Interface(conn.get_object(NAME, path), "org.freedesktop.DBus.Properties")
        error = "org.freedesktop.DBus.Error."
        for conn, path, call, args, expected in (
                (other, app_path, "Get", (APP_IFACE, "TaskCount"), "AccessDenied"),
                (other, app_path, "GetAll", (APP_IFACE,), "AccessDenied"),
                (other, app_path, "Set", (APP_IFACE, "SessionID", 7), "AccessDenied"),
                (other, task, "Get", (TASK_IFACE, "Title"), "AccessDenied"),
                (other, task, "GetAll", (TASK_IFACE,), "AccessDenied"),
                (bus, app_path, "Set", (APP_IFACE, "SessionID", "7"), "InvalidArgs"),
                (bus, app_path, "Set", (APP_IFACE, "TaskCount", 7), "PropertyReadOnly"),
                (bus, app_path, "Get", (APP_IFACE, "Nothing"), "UnknownProperty"),
                (bus, task, "Get", (APP_IFACE, "TaskCount"), "UnknownInterface")):
            self.assertEqual(self.error_name(getattr(props(conn, path), call), *args), error + expected,
                             (call, path, args))
        props(bus, app_path).Set(APP_IFACE, "SessionID", 42)
        self.assertEqual(props(bus, app_path).Get(APP_IFACE, "SessionID"), 42)
        self.assertEqual(sorted(props(bus, app_path).GetAll(APP_IFACE)), ["ActiveTask", "SessionID", "TaskCount"])
        _, other_app = self.application(other)  # a client now: tasks answer it
        self.assertEqual(props(other, task).GetAll(TASK_IFACE)["Title"], props(bus, task).Get(TASK_IFACE, "Title"))
        other_app.Release()

    def test_4_clients_and_quit(self):
        a_bus, b_bus, gone_bus = self.connect(), self.connect(), self.connect()
        _, a = self.application(a_bus)
        b_path, b = self.application(b_bus)
        self.application(gone_bus)
        gone_bus.close()  # a client that leaves the bus does not keep the program open
        b_events = Signals(b_bus, b_path)
        self.assertFalse(a.Quit(timeout=60))
        self.assertEqual(self.error_name(a.NewTask), None, "the caller's object stays when nothing closes")
        self.assertTrue(pump(lambda: ("BeginExit",) in b_events.seen))
        pump(seconds=0.5)
        self.assertEqual(b_events.seen.count(("BeginExit",)), 1)
        self.assertTrue(a_bus.name_has_owner(NAME))
        second = subprocess.run([PROGRAM, "-Automation"], env=ENV, timeout=60)
        self.assertEqual(second.returncode, 1)
        b.Release()
        self.assertTrue(a.Quit(timeout=60))
        self.assertTrue(pump(lambda: not a_bus.name_has_owner(NAME), 20))

    def drawings_added(self, bus, app_path, task):
        events = Signals(bus, app_path)
        drawings = os.path.join(WORK, "drawings")
        os.makedirs(drawings, exist_ok=True)
        shutil.copy(os.path.join(SOURCES, "vantrel/app/samples", "A3-title.dxf"), drawings)
        self.assertEqual(task.AddDrawings([drawings + "/A3-title.dxf"], timeout=60), 1)
        self.assertTrue(pump(lambda: any(e[0] == "EndExecuteTask" for e in events.seen), 60))

    def test_5_quit_asks_nobody(self):
        bus = self.connect()
        app_path, app = self.application(bus)
        path = app.NewTask()
        task = dbus.Interface(bus.get_object(NAME, path), TASK_IFACE)
        self.drawings_added(bus, app_path, task)
        self.assertTrue(self.prop(bus, path, TASK_IFACE, "Modified"))
        self.assertTrue(app.Quit(timeout=30))
        self.assertTrue(pump(lambda: not bus.name_has_owner(NAME), 20))

    def test_6_export_then_close_or_quit_is_refused(self):
        bus = self.connect()
        app_path, app = self.application(bus)
        path = app.NewTask()
        task = dbus.Interface(bus.get_object(NAME, path), TASK_IFACE)
        events = Signals(bus, path)
        self.drawings_added(bus, app_path, task)
        task.Export(1)
        busy = NAME + ".Error.Busy"
        self.assertEqual(self.error_name(task.Close), busy)
        self.assertEqual(self.error_name(app.Quit), busy)
        self.assertTrue(pump(lambda: any(e[0] == "EndExport" for e in events.seen), 120))
        written = [e[1] for e in events.seen if e[0] == "EndExportOneFile"]
        self.assertTrue(written)
        for pdf in written:
            self.assertEqual(subprocess.run(["pdfinfo", pdf], capture_output=True).returncode, 0, pdf)
        task.Close()
        self.assertTrue(pump(lambda: ("BeginClose",) in events.seen))
        self.assertTrue(app.Quit(timeout=60))
        self.assertTrue(pump(lambda: not bus.name_has_owner(NAME), 20))

    def test_7_objects_per_connection_are_bounded(self):
        bus = self.connect()
        made = [self.application(bus)[1] for _ in range(16)]
        self.assertEqual(self.error_name(dbus.Interface(bus.get_object(NAME, ROOT), NAME).CreateApplication),
                         "org.freedesktop.DBus.Error.LimitsExceeded")
        made[0].Release()
        self.application(bus)[1].Quit(timeout=60)
        self.assertTrue(pump(lambda: not bus.name_has_owner(NAME), 20))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
