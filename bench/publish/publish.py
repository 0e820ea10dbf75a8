#!/usr/bin/env python3
"""Publishing ten generated A0-A4 drawings: `vnt-tool new` then `export --pdf` against `librecad dxf2pdf`.

Both roads get the same DXF files (bench_idle_sheets) and take turns in every round, so they see the same
load. Per road: wall time, processor time (user + system of the processes, from wait4) and the bytes of the
PDFs written; then ours ÷ the peer's of the same round. The peer is Debian's librecad package, run as a
command for the floor only.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "idle"))
from idle import environment  # noqa: E402  (the road's own settings folders)


def run(argv, env, cwd=None):
    """Wall and processor seconds of argv, which must succeed."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as errors:
        child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(child.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            errors.seek(0)
            sys.exit(f"{' '.join(argv)} failed: {errors.read().decode(errors='replace')}")
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime


def pdf_bytes(folder, count):
    pdfs = [os.path.join(folder, n) for n in os.listdir(folder) if n.lower().endswith(".pdf")]
    if len(pdfs) != count:
        sys.exit(f"{folder}: {len(pdfs)} PDF files, {count} expected")
    return sum(os.path.getsize(p) for p in pdfs)


def ours(tool, drawings, folder, one_process):
    """`new` then `export --pdf`, or both in one `new ... --pdf --out` process."""
    env = environment(os.path.join(folder, "ours"))
    task, out = os.path.join(folder, "ours", "task.vnt"), os.path.join(folder, "ours", "pdf")
    shutil.rmtree(out, ignore_errors=True)
    if os.path.exists(task):
        os.remove(task)
    new = [tool, "new", "--add", drawings, "--save", task]
    steps = [new + ["--pdf", "--out", out]] if one_process else [new, [tool, "export", task, "--pdf", "--out", out]]
    wall, cpu = (sum(column) for column in zip(*(run(argv, env) for argv in steps)))
    return wall, cpu, pdf_bytes(out, len(os.listdir(drawings)))


def peer(librecad, drawings, folder):
    out = os.path.join(folder, "peer")
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(drawings, out)
    names = sorted(os.listdir(out))
    wall, cpu = run([librecad, "dxf2pdf"] + names, environment(os.path.join(folder, "peer-settings")), cwd=out)
    return wall, cpu, pdf_bytes(out, len(names))


def main():
    build = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "bin")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default=os.path.join(build, "vnt-tool"))
    parser.add_argument("--old-tool", help="an earlier build's vnt-tool, measured in the same rounds")
    parser.add_argument("--sheets", default=os.path.join(build, "bench_idle_sheets"))
    parser.add_argument("--librecad", default=shutil.which("librecad") or "librecad")
    parser.add_argument("--entities", type=int, default=3000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vnt-publish.") as folder:
        drawings = os.path.join(folder, "drawings")
        subprocess.run([args.sheets, drawings, str(args.entities)], check=True)
        tools = {"": args.tool, " (old)": args.old_tool} if args.old_tool else {"": args.tool}
        for tool in tools.values():
            ours(tool, drawings, folder, True)  # unmeasured: warms the caches of both
        peer(args.librecad, drawings, folder)
        roads = {f"{road}{label}": (tool, one_process) for label, tool in tools.items()
                 for road, one_process in (("two processes", False), ("one process", True))}
        ratios = {road: [] for road in roads}
        print("round  road                  ours wall/cpu/KB      peer wall/cpu/KB      wall ÷  cpu ÷  size ÷")
        for r in range(args.rounds):
            for road, (tool, one_process) in roads.items():
                a, b = ours(tool, drawings, folder, one_process), peer(args.librecad, drawings, folder)
                ratio = [x / y for x, y in zip(a, b)]
                ratios[road].append(ratio)
                print(f"{r + 1:5}  {road:20}  {a[0]:5.2f} {a[1]:5.2f} {a[2] / 1024:6.0f}   {b[0]:5.2f} {b[1]:5.2f} "
                      f"{b[2] / 1024:6.0f}   {ratio[0]:5.2f}  {ratio[1]:5.2f}  {ratio[2]:5.2f}")
        for road, rows in ratios.items():
            medians = [statistics.median(column) for column in zip(*rows)]
            print(f"{road}, median ratios: wall {medians[0]:.2f}, processor {medians[1]:.2f}, size {medians[2]:.2f}")


if __name__ == "__main__":
    main()
