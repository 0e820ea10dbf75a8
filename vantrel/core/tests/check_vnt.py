#!/usr/bin/env python3
"""Reads a task file with the standard library only and checks its layout: header line, records that
inflate to Item/ClassName/Object, 15-byte cross-reference entries and a trailer that points at "xref".
Prints one line per record and "records N"; exits 1 with the reason on the first fault."""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib


def fail(reason):
    print("fault:", reason)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    header_end = data.index(b"\n")
    header = data[:header_end]
    if not header.startswith(b"%VNT- ") or not header[6:].isdigit():
        fail("header %r" % header)

    at = data.rindex(b"startxref")
    number = data[at + len(b"startxref"):]
    if not number.startswith(b" ") or not number[1:].isdigit():
        fail("trailer %r: the number must end the file" % number)
    xref = int(number)
    if data[xref:xref + 5] != b"xref ":
        fail("startxref %d does not point at the xref line" % xref)
    line_end = data.index(b"\n", xref)
    fields = data[xref:line_end].split(b" ")
    count, widths = int(fields[1]), [int(w) for w in fields[2:]]
    if widths != [4, 2, 1, 8]:
        fail("widths %r" % widths)
    table = data[line_end + 1:at]
    if len(table) != 15 * count:
        fail("%d table bytes for %d entries" % (len(table), count))

    covered = header_end + 1
    for i in range(count):
        offset, _small1, _small2, handle = struct.unpack_from("<iHBQ", table, 15 * i)
        if offset != covered:
            fail("entry %d points at %d, the records run on from %d" % (i, offset, covered))
        record_end = data.index(b"\n", offset)
        tag, handle_text, class_name, length, bound = data[offset:record_end].split(b" ")
        if tag != b"IObj" or int(handle_text, 16) != handle:
            fail("record line at %d" % offset)
        start, length = record_end + 1, int(length)
        if data[start + length:start + length + 2] != b"\r\n":
            fail("record at %d does not end with CR LF" % offset)
        raw = zlib.decompress(data[start:start + length])
        if int(bound) != len(raw) + len(raw) // 16 + 512:
            fail("bound %s for %d bytes of XML" % (bound, len(raw)))
        item = ET.fromstring(raw)
        children = [child.tag for child in item]
        if item.tag != "Item" or children != ["ClassName", "Object"]:
            fail("record at %d holds %s%r" % (offset, item.tag, children))
        if item.find("ClassName").text != class_name.decode():
            fail("record at %d: class %s in the line, %s in the XML" % (offset, class_name, item.find("ClassName").text))
        print("%X %s %d" % (handle, class_name.decode(), len(raw)))
        covered = start + length + 2
    if covered != xref:
        fail("bytes between the last record and the table")
    print("records %d" % count)


if __name__ == "__main__":
    main(sys.argv[1])
