"""Reads a ".bom" package from its documented layout alone and extracts its members.

Layout: the members' bytes one after another from offset 0, then GBK text lines ending in CR LF:
"[文件列表开始]", one "name:offset" line per member, "[文件列表结束]", "[文件路径开始]", four path lines,
"[文件路径结束]", "文件版本号----1.0" and "[文件列表位置]" followed by the trailer's offset.

Usage: read_package.py PACKAGE OUTDIR. Writes each member to OUTDIR/name and prints a JSON summary;
exits non-zero when the package departs from the layout.
"""
import json
import os
import sys


def fail(why):
    sys.exit("bad package: " + why)


def main(package, outdir):
    data = open(package, "rb").read()
    if not data.endswith(b"\r\n"):
        fail("trailer does not end in CR LF")
    last = data[:-2].rsplit(b"\r\n", 1)[-1].decode("gbk")
    marker = "[文件列表位置]"
    if not last.startswith(marker):
        fail("no position line")
    position = int(last[len(marker):])
    lines = data[position:-2].decode("gbk").split("\r\n")
    if lines[0] != "[文件列表开始]":
        fail("trailer position does not point at the list")
    end = lines.index("[文件列表结束]")
    members = []
    for line in lines[1:end]:
        name, offset = line.rsplit(":", 1)
        members.append([name, int(offset)])
    rest = lines[end + 1:]
    if len(rest) != 8 or rest[0] != "[文件路径开始]" or rest[5] != "[文件路径结束]" \
            or rest[6] != "文件版本号----1.0" or rest[7] != last:
        fail("path section: %r" % rest)
    if members and members[0][1] != 0:
        fail("first member does not start at 0")
    bounds = [offset for _, offset in members] + [position]
    for i, member in enumerate(members):
        size = bounds[i + 1] - bounds[i]
        if size <= 0:
            fail("member %s has size %d" % (member[0], size))
        member.append(size)
        with open(os.path.join(outdir, member[0]), "wb") as out:
            out.write(data[bounds[i]:bounds[i + 1]])
    print(json.dumps({"members": members, "paths": rest[1:5], "position": position}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
