#!/usr/bin/python3
"""Fails naming every string id the program's sources ask for that strings.json lacks.

usage: check_string_ids.py <source root> <strings.json>

Ids are collected from the non-test sources under vantrel/ and platform/framework:
- literal calls: CResourceString(id, ...), AddCommand(target, id, ...), AddPlaceholderPane(target, id, ...);
  an id given as a constant (kName) is read from "kName = <number>" in the same file;
- id tables (TABLES): each brace row ({...} without statements) pairing a number with a text literal.
"""
import json
import pathlib
import re
import sys

FOLDERS = ("vantrel", "platform/framework")
# The id tables: files whose brace rows pair a string id with its text, and a pattern of the rows there
# that are no such pair (None: every row is one).
TABLES = {
    "vantrel/settings/ErrorWarningCodes.cpp": None,  # error and warning codes
    "vantrel/panes/PropertiesWnd.cpp": None,  # property texts
    "vantrel/panes/InforProperViewBar.cpp": None,  # property texts
    "vantrel/core/VantrelDocConfigs.cpp": None,  # configuration kinds
    "platform/framework/SharedGlobals.cpp": None,  # system fields
    "vantrel/panes/DrawingTree.cpp": None,  # roots and groups of the drawing list
    "vantrel/panes/DrawingView.cpp": r"CDrawingListCommands::|nullptr\}",  # its commands show literal texts
}

TEXT = r'(?:u8|u|L)?(?:QStringLiteral\(|QString::fromUtf8\()?"((?:[^"\\]|\\.)*)"'
CALL = re.compile(r"\b(?:CResourceString\(|(?:AddCommand|AddPlaceholderPane)\([^,()]+,)\s*(\d+|k\w+)\s*,\s*" + TEXT)
ROW = re.compile(r"\{[^{};]*\}")
PAIR = re.compile(r"(?<![\w.])(\d+),\s*" + TEXT)


def sources(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h") and "tests" not in path.relative_to(root).parts:
                yield path


def constant(text, name):
    found = re.search(r"\b" + re.escape(name) + r"\s*=\s*(\d+)\s*;", text)
    return found.group(1) if found else None


def ids_in(text, is_table, skipped_rows):
    """(id, default text, offset) of each id the text names; in a table file, rows not matching skipped_rows."""
    for call in CALL.finditer(text):
        ident = call.group(1)
        if not ident.isdigit():
            ident = constant(text, ident)
        if ident is not None:
            yield int(ident), call.group(2), call.start()
    if not is_table:
        return
    for row in ROW.finditer(text):
        if skipped_rows is not None and re.search(skipped_rows, row.group(0)):
            continue
        for pair in PAIR.finditer(row.group(0)):
            yield int(pair.group(1)), pair.group(2), row.start() + pair.start()


def collect(root):
    """id -> list of (file:line, default text)."""
    found = {}
    for path in sources(root):
        name = path.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8")
        for ident, default, offset in ids_in(text, name in TABLES, TABLES.get(name)):
            where = "%s:%d" % (name, text.count("\n", 0, offset) + 1)
            found.setdefault(ident, []).append((where, default))
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__.splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    with open(argv[2], encoding="utf-8") as f:
        strings = json.load(f)
    named = collect(root)
    missing = sorted(ident for ident in named if str(ident) not in strings)
    for ident in missing:
        where, default = named[ident][0]
        print('%s: string id %d ("%s") is missing from strings.json' % (where, ident, default))
    print("%d string ids named, %d missing" % (len(named), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
