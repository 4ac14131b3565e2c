#!/usr/bin/env python3
"""Builds the printer driver files in data/ from their descriptions in
tools/prd/*.txt.

A description names each of the 16 control strings once, one a line:

    bold-on   ESC E

The bytes of a string are written as tokens separated by blanks: a control
character by its name (NUL .. US, ESC, DEL), any other single character as
itself, or a byte as 0xNN.  A name with no tokens is an empty string.  Lines
that begin with "#" are comments.

The driver file holds 16 records of 50 bytes, one for each string in the
order below: 25 little-endian words, each a byte of the string in its low
byte, the word 00FFh after the last byte (a string of 25 bytes has none).

    make_prd.py           writes data/NAME.PRD for every tools/prd/NAME.txt
    make_prd.py --check   fails when a file in data/ differs from what its
                          description gives, or a description has no file
"""

import os
import sys

RECORDS = [
    "bold-on", "bold-off", "doublestrike-on", "doublestrike-off",
    "italics-on", "italics-off", "underline-on", "underline-off",
    "superscript-on", "superscript-off", "subscript-on", "subscript-off",
    "patch1-first", "patch1-second", "patch2-first", "patch2-second",
]
CONTROL_NAMES = ["NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                 "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                 "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"]
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def token_byte(tok, where):
    if tok in CONTROL_NAMES:
        return CONTROL_NAMES.index(tok)
    if tok == "DEL":
        return 127
    if len(tok) == 1:
        return ord(tok)
    if tok.lower().startswith("0x"):
        value = int(tok, 16)
        if 0 <= value <= 254:
            return value
    raise ValueError("{}: cannot read {!r} as a byte (0xFF ends a string)".format(where, tok))


def parse(path):
    strings = {}
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, *tokens = line.split()
            where = "{}:{}".format(path, n)
            if name not in RECORDS:
                raise ValueError("{}: unknown string {!r}".format(where, name))
            if name in strings:
                raise ValueError("{}: {} given twice".format(where, name))
            data = bytes(token_byte(t, where) for t in tokens)
            if len(data) > 25:
                raise ValueError("{}: {} has {} bytes, at most 25 fit".format(where, name, len(data)))
            strings[name] = data
    missing = [r for r in RECORDS if r not in strings]
    if missing:
        raise ValueError("{}: missing {}".format(path, ", ".join(missing)))
    return [strings[r] for r in RECORDS]


def driver_bytes(strings):
    out = bytearray()
    for s in strings:
        words = list(s) + ([0xFF] if len(s) < 25 else [])
        words += [0] * (25 - len(words))
        for w in words:
            out += bytes([w, 0])
    return bytes(out)


def main(argv):
    check = "--check" in argv
    bad = 0
    for entry in sorted(os.listdir(os.path.join(HERE, "prd"))):
        if not entry.endswith(".txt"):
            continue
        name = entry[:-4].upper() + ".PRD"
        data = driver_bytes(parse(os.path.join(HERE, "prd", entry)))
        target = os.path.join(ROOT, "data", name)
        if check:
            try:
                with open(target, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                print("data/{} does not match tools/prd/{}".format(name, entry))
                bad += 1
        else:
            with open(target, "wb") as f:
                f.write(data)
            print("wrote data/" + name)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
