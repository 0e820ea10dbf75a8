#!/usr/bin/python3
"""An OPS markup file reader and writer of its own, from the format table alone.

  ops_parser.py read FILE         prints the opinions as JSON; exits 1 on a format fault
  ops_parser.py write FILE JSON   writes the opinions of a JSON file (the form `read` prints)
"""
import json
import sys

SIGNATURE = "OV Postil Standard File, Copyright by OV Corporation."


def fail(why):
    sys.stderr.write(why + "\n")
    sys.exit(1)


def unhex(field):
    data = bytes(int(piece, 16) for piece in field.split(",")) if field else b""
    return data.decode("gbk")


def tohex(text):
    return ",".join("%02x" % b for b in text.encode("gbk"))


def read(path):
    raw = open(path, "rb").read()
    if b"\n" in raw.replace(b"\r\n", b""):
        fail("a line is not ended by CR LF")
    lines = raw.decode("gbk").split("\r\n")
    if lines[-1] == "":
        lines.pop()
    head = [SIGNATURE, "[版本信息]", "Version=1", "[圈阅意见开始]"]
    if lines[:4] != head:
        fail("head differs: %r" % lines[:4])
    opinions, at = [], 4
    while at < len(lines):
        p = lines[at]
        if not p.startswith("P"):
            fail("group does not start with P: %r" % p)
        nums = p[1:].split(",")
        if nums[0] != "0":
            fail("P line's first number is not 0")
        f = lines[at + 1]
        if not f.startswith("F,"):
            fail("no F line")
        height, font = f[2:].split(",", 1)
        t, k, n = lines[at + 2], lines[at + 3], lines[at + 4]
        if not (t.startswith("T,") and k.startswith("K,") and n.startswith("N,")):
            fail("T, K or N line missing")
        length, hextext = k[2:].split(",", 1)
        text = unhex(hextext)
        if len(text.encode("gbk")) != int(length):
            fail("K length differs from the text")
        npoints, nreplies = (int(v) for v in n[2:].split(","))
        at += 5
        points = []
        for i in range(npoints):
            d = lines[at].split(",")
            if d[0] != "D%d" % i:
                fail("D line %d misplaced" % i)
            points.append([float(d[1]), float(d[2]), int(d[3]), float(d[4]), float(d[5])])
            at += 1
        replies = []
        for _ in range(nreplies):
            r, rt = lines[at], lines[at + 1]
            if not (r.startswith("r") and rt.startswith("R,")):
                fail("reply lines misplaced")
            index, rest = r[1:].split(",", 1)
            replier, time, state = rest.rsplit(",", 2)
            rlen, rhex = rt[2:].split(",", 1)
            rtext = unhex(rhex)
            if len(rtext.encode("gbk")) != int(rlen):
                fail("R length differs from the text")
            replies.append([int(index), replier, time, int(state), rtext])
            at += 2
        opinions.append({"mode": int(nums[1]), "page": int(nums[2]), "reserved": int(nums[3]),
                         "box": [float(v) for v in nums[4:8]], "height": float(height), "font": font,
                         "time": t[2:], "text": text, "points": points, "replies": replies})
    return opinions


def write(path, opinions):
    out = [SIGNATURE, "[版本信息]", "Version=1", "[圈阅意见开始]"]
    for o in opinions:
        out.append("P0,%d,%d,%d,%s" % (o["mode"], o["page"], o["reserved"], ",".join("%f" % v for v in o["box"])))
        out.append("F,%f,%s" % (o["height"], o["font"]))
        out.append("T," + o["time"])
        out.append("K,%d,%s" % (len(o["text"].encode("gbk")), tohex(o["text"])))
        out.append("N,%d,%d" % (len(o["points"]), len(o["replies"])))
        for i, (x, y, kind, rx, ry) in enumerate(o["points"]):
            out.append("D%d,%f,%f,%d,%f,%f" % (i, x, y, kind, rx, ry))
        for index, replier, time, state, text in o["replies"]:
            out.append("r%d,%s,%s,%d" % (index, replier, time, state))
            out.append("R,%d,%s" % (len(text.encode("gbk")), tohex(text)))
    open(path, "wb").write(("\r\n".join(out) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        print(json.dumps(read(sys.argv[2]), ensure_ascii=False))
    else:
        write(sys.argv[2], json.load(open(sys.argv[3], encoding="utf-8")))
