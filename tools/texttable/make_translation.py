#!/usr/bin/env python3
"""Writes the installer's text table from its readable UTF-8 source.

usage: make_translation.py <translation.txt> <translation.csv>

The table is UTF-16 little-endian with a byte-order mark, CRLF after every line, one line of
15 "~"-separated cells for every row up to the highest the source gives; rows missing from the
source are empty cells.
"""
import sys

COLUMNS = ["en", "fr", "de", "nl", "es", "it", "pt", "cs", "pl", "ru", "el",
           "zh-Hans", "zh-Hant", "ko", "ja"]


def fail(where, why):
    sys.exit(f"{where}: {why}")


def parse(path):
    rows = {}
    row = None
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            where = f"{path}:{number}"
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                if not line.endswith("]") or not line[1:-1].isdigit():
                    fail(where, "a block starts with [row number]")
                row = int(line[1:-1])
                if row in rows:
                    fail(where, f"row {row} is given twice")
                rows[row] = {}
                continue
            if row is None or " = " not in line:
                fail(where, "expected '<column> = <text>' inside a block")
            column, text = line.split(" = ", 1)
            if column not in COLUMNS or column in rows[row]:
                fail(where, f"unknown or repeated column {column!r}")
            if "~" in text or "\r" in text:
                fail(where, "a cell cannot hold '~' or a line break")
            rows[row][column] = text
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows = parse(sys.argv[1])
    lines = ["~".join(rows.get(r, {}).get(c, "") for c in COLUMNS) for r in range(max(rows, default=-1) + 1)]
    data = "\ufeff" + "".join(line + "\r\n" for line in lines)
    with open(sys.argv[2], "wb") as out:
        out.write(data.encode("utf-16-le"))


if __name__ == "__main__":
    main()
