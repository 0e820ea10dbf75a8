#!/usr/bin/env python3
"""Idle time of `vnt-tool new` and `vnt-tool export --pdf` on ten generated A0-A4 drawings.

Each command runs while `perf record` traces the scheduler of the whole machine. From the trace, every thread
of the command (and of any process it starts) is running, runnable (waiting for a core) or asleep at each
instant; idle is the time when none of them is running or runnable, so a loaded machine's run-queue wait is
not idle. Processor time is the user + system time wait4 reports. See README.md.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

EVENTS = ("sched:sched_switch,sched:sched_wakeup,sched:sched_wakeup_new,"
          "sched:sched_process_fork,sched:sched_process_exit")
LINE = re.compile(r"^\s*(.*?)\s+(\d+)\s+(\d+)\.(\d+):\s+sched:(\w+):\s(.*)$")
FIELD = re.compile(r"(\w+)=(\S+)")
RUNNING, RUNNABLE, ASLEEP, IO, GONE = range(5)


class Trace:
    """perf record of the scheduler events of every core, enabled around one command."""

    def __init__(self, folder, perf):
        self.data = os.path.join(folder, "sched.data")
        self.ctl, self.ack = os.path.join(folder, "ctl"), os.path.join(folder, "ack")
        for fifo in (self.ctl, self.ack):
            if os.path.exists(fifo):
                os.unlink(fifo)
            os.mkfifo(fifo)
        self.perf = perf
        self.process = subprocess.Popen(
            [perf, "record", "-q", "-a", "-m", "1024", "-k", "CLOCK_MONOTONIC", "-D", "-1", "-e", EVENTS,
             "-o", self.data, "--control", f"fifo:{self.ctl},{self.ack}"], stdout=subprocess.DEVNULL)
        self.ctl_file = open(self.ctl, "w")
        self.ack_file = open(self.ack)

    def command(self, word):
        self.ctl_file.write(word + "\n")
        self.ctl_file.flush()
        if self.ack_file.readline().strip("\0\n") != "ack":  # perf ends its answers with a NUL
            sys.exit(f"perf did not acknowledge '{word}'")

    def stop(self):
        if self.process.poll() is None:
            self.ctl_file.close()
            self.process.send_signal(signal.SIGINT)
        return self.process.wait()

    def events(self):
        if self.stop() not in (0, -signal.SIGINT):  # perf ends by raising the signal it was stopped by
            sys.exit("perf record failed (root, or kernel.perf_event_paranoid -1, is needed)")
        stats = subprocess.run([self.perf, "report", "--stats", "-i", self.data], capture_output=True, text=True)
        lost = sum(int(n) for n in re.findall(r"LOST\w* events:\s+(\d+)", stats.stdout))
        if lost:
            print(f"perf lost {lost} events: the states may be wrong (traced and cpu differ); run again",
                  file=sys.stderr)
        script = subprocess.run([self.perf, "script", "-i", self.data, "--ns", "-F", "comm,tid,time,event,trace"],
                                capture_output=True, text=True, errors="replace", check=True)
        for line in script.stdout.splitlines():
            m = LINE.match(line)
            if m:
                yield (int(m[3]) * 10**9 + int(m[4].ljust(9, "0")), m[5], dict(FIELD.findall(m[6])),
                       m[1].strip())


class Timeline:
    """The states of a command's threads from the trace, summed over the command's life."""

    def __init__(self, root, start, end):
        self.root = root
        self.state = {root: RUNNABLE}  # forked, about to run
        self.main = [0] * 5  # time of the main (user-interface) thread in each state
        self.start, self.end, self.last = start, end, start
        self.runq = self.idle = self.io = self.run = 0
        self.peak = 0
        self.gaps = []  # (length, offset, woken thread, waker)
        self.gap_start = None

    def count(self, wanted):
        return sum(1 for s in self.state.values() if s == wanted)

    def advance(self, now):
        span = min(now, self.end) - self.last
        if span <= 0:
            return
        running, runnable = self.count(RUNNING), self.count(RUNNABLE)
        self.main[self.state[self.root]] += span
        self.run += span * running
        if runnable and not running:
            self.runq += span
        elif not running:
            self.idle += span
            if self.count(IO):
                self.io += span
        self.last = min(now, self.end)

    def concerns(self, name, f):
        if name == "sched_switch":
            return int(f["prev_pid"]) in self.state or int(f["next_pid"]) in self.state
        return int(f["pid"]) in self.state

    def event(self, now, name, f, waker):
        if now < self.start or now > self.end or not self.concerns(name, f):
            return  # the states change only here, so the sums may wait
        self.advance(now)
        was_idle = not (self.count(RUNNING) or self.count(RUNNABLE))
        if name == "sched_process_fork":
            self.state[int(f["child_pid"])] = ASLEEP
        elif name in ("sched_wakeup", "sched_wakeup_new") and self.state.get(int(f["pid"])) in (ASLEEP, IO):
            self.state[int(f["pid"])] = RUNNABLE
            if was_idle and self.gap_start is not None:
                self.gaps.append((now - self.gap_start, self.gap_start - self.start, f["comm"], waker))
        elif name == "sched_switch":
            prev, nxt = int(f["prev_pid"]), int(f["next_pid"])
            if self.state.get(prev, GONE) != GONE:
                s = f["prev_state"]
                self.state[prev] = RUNNABLE if s.startswith("R") else IO if s.startswith("D") else ASLEEP
            if nxt in self.state and self.state[nxt] != GONE:
                self.state[nxt] = RUNNING
            self.peak = max(self.peak, self.count(RUNNING))
        elif name == "sched_process_exit":
            self.state[int(f["pid"])] = GONE
            if all(s == GONE for s in self.state.values()):
                self.end = now
        if not was_idle and not (self.count(RUNNING) or self.count(RUNNABLE)):
            self.gap_start = now

    def finish(self):
        self.advance(self.end)
        return self


def measure(trace, argv, env):
    """Runs argv traced: its pid, start and end (monotonic ns) and processor time (s)."""
    trace.command("enable")
    start = time.monotonic_ns()
    with tempfile.TemporaryFile() as errors:
        child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(child.pid, 0)
        end = time.monotonic_ns()
        trace.command("disable")
        if os.waitstatus_to_exitcode(status) != 0:
            errors.seek(0)
            sys.exit(f"{' '.join(argv)} failed: {errors.read().decode(errors='replace')}")
    return child.pid, start, end, usage.ru_utime + usage.ru_stime


def figures(label, command, timeline, cpu):
    wall = (timeline.end - timeline.start) / 1e9
    cores = max(timeline.peak, 1)
    return {"build": label, "command": command, "wall_s": wall, "cpu_s": cpu, "traced_s": timeline.run / 1e9,
            "idle_s": timeline.idle / 1e9, "idle_io_s": timeline.io / 1e9, "runq_s": timeline.runq / 1e9,
            "idle_pct": 100 * timeline.idle / (timeline.end - timeline.start),
            "cores": cores, "formula_pct": 100 * (1 - cpu / (wall * cores)),
            "main_asleep_s": timeline.main[ASLEEP] / 1e9, "main_io_s": timeline.main[IO] / 1e9,
            "gaps": sorted(timeline.gaps, reverse=True)}


def environment(folder):
    """The road's own settings and documents, not the user's."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"):
        env[name] = os.path.join(folder, name.lower())
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    return env


def round_of(trace, label, tool, drawings, folder):
    env = environment(os.path.join(folder, label))
    task, out = os.path.join(folder, label, "task.vnt"), os.path.join(folder, label, "pdf")
    shutil.rmtree(out, ignore_errors=True)
    rows = []
    for name, argv in (("new", [tool, "new", "--add", drawings, "--save", task]),
                       ("export --pdf", [tool, "export", task, "--pdf", "--out", out])):
        pid, start, end, cpu = measure(trace, argv, env)
        rows.append((label, name, pid, start, end, cpu))
    return rows


def analyse(trace, rows):
    timelines = [Timeline(pid, start, end) for _, _, pid, start, end, _ in rows]
    for now, name, f, waker in trace.events():
        for timeline in timelines:
            timeline.event(now, name, f, waker)
    return [figures(label, name, t.finish(), cpu) for (label, name, *_, cpu), t in zip(rows, timelines)]


def report(results, gaps):
    print(f"{'build':<10} {'command':<13} {'wall s':>7} {'cpu s':>7} {'traced':>7} {'idle s':>7} {'of it io':>8} "
          f"{'run-q s':>7} {'idle %':>6} {'cores':>5} {'formula %':>9} {'main asleep':>11} {'main io':>7}")
    for r in results:
        print(f"{r['build']:<10} {r['command']:<13} {r['wall_s']:7.3f} {r['cpu_s']:7.3f} {r['traced_s']:7.3f} "
              f"{r['idle_s']:7.3f} {r['idle_io_s']:8.3f} {r['runq_s']:7.3f} {r['idle_pct']:6.1f} {r['cores']:5d} "
              f"{r['formula_pct']:9.1f} {r['main_asleep_s']:11.3f} {r['main_io_s']:7.3f}")
        for length, offset, woken, waker in r["gaps"][:gaps]:
            print(f"    idle {length / 1e6:7.1f} ms at {offset / 1e6:7.1f} ms, ended by waking {woken} "
                  f"while {waker} ran")
    print("medians (highest)")
    for key in dict.fromkeys((r["build"], r["command"]) for r in results):
        same = [r for r in results if (r["build"], r["command"]) == key]
        print(f"{key[0]:<10} {key[1]:<13} " + " ".join(
            f"{field}={statistics.median(r[field] for r in same):.3f} ({max(r[field] for r in same):.3f})"
            for field in ("wall_s", "cpu_s", "idle_s", "idle_pct", "formula_pct")))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(here, "..", "..", "build", "bin")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", action="append", metavar="LABEL=PATH",
                        help="a vnt-tool to measure (repeat to alternate builds); default build/bin/vnt-tool")
    parser.add_argument("--sheets", default=os.path.join(build, "bench_idle_sheets"))
    parser.add_argument("--entities", type=int, default=3000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--gaps", type=int, default=3, help="longest idle spans shown per run")
    parser.add_argument("--perf", default=shutil.which("perf") or "perf")
    args = parser.parse_args()
    tools = [t.split("=", 1) for t in args.tool or [f"build={os.path.join(build, 'vnt-tool')}"]]
    if any(len(t) != 2 for t in tools):
        parser.error("--tool takes LABEL=PATH")
    with tempfile.TemporaryDirectory(prefix="vnt-idle.") as folder:
        drawings = os.path.join(folder, "drawings")
        subprocess.run([args.sheets, drawings, str(args.entities)], check=True)
        for label, tool in tools:  # a first run of each, unmeasured, warms the caches
            subprocess.run([tool, "new", "--add", drawings, "--save", os.path.join(folder, "warm.vnt")],
                           env=environment(os.path.join(folder, label)), stdout=subprocess.DEVNULL, check=True)
        trace = Trace(folder, args.perf)
        try:
            rows = [row for _ in range(args.rounds) for label, tool in tools
                    for row in round_of(trace, label, tool, drawings, folder)]
            report(analyse(trace, rows), args.gaps)
        finally:
            trace.stop()


if __name__ == "__main__":
    main()
