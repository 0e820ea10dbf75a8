"""Dumps what openpyxl reads from a workbook as JSON: sheets, merged ranges, row heights, cells with their
font, fill, alignment and number format, and the default palette (index n is COLOR_INDEX[n + 7])."""
import json
import sys

import openpyxl
from openpyxl.styles.colors import COLOR_INDEX


def rgb(colour):
    value = getattr(colour, "rgb", None)
    return value[-6:] if isinstance(value, str) else None


def main(path):
    book = openpyxl.load_workbook(path)
    out = {"sheets": [], "palette": {n: COLOR_INDEX[n + 7][-6:] for n in range(1, 57)}}
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                cells[cell.coordinate] = {
                    "v": cell.value, "bold": bool(cell.font.b), "size": cell.font.sz, "font": cell.font.name,
                    "colour": rgb(cell.font.color), "fill": rgb(cell.fill.fgColor) if cell.fill.fill_type else None,
                    "align": cell.alignment.horizontal, "format": cell.number_format,
                }
        out["sheets"].append({
            "name": sheet.title,
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
            "default_height": sheet.sheet_format.defaultRowHeight if sheet.sheet_format.customHeight else None,
            "heights": {str(k): v.height for k, v in sheet.row_dimensions.items() if v.height},
            "cells": cells,
        })
    json.dump(out, sys.stdout, ensure_ascii=False)


main(sys.argv[1])
