#!/usr/bin/env python3
"""Judges the comments of a posted program: no text of it becomes a controller command.

LinuxCNC's stand-alone interpreter (rs274 -g, its own HOME and tool table, as check_post.py runs
it) reads the program; every comment of it must come back as a plain COMMENT call, none as a
MESSAGE, a LOG call, Python, a PRINT on the interpreter's output or an abort, and the program
must run to its end without an error (a comment line too long for it is an error). For the grbl
dialect the program's bytes must also hold none of GRBL's real-time commands ("!", "~", "?",
0x18, and the bytes from 0x80 on), which GRBL acts on wherever they stand, comments included.

check_comments.py --dialect linuxcnc|grbl [--rs274 PATH] PROGRAM
Prints one line per fault and "OK ..." when there is none; exit status 0 when the program passes,
1 when it does not, 2 on bad usage.
"""
import argparse
import os
import re
import sys

import check_post

# What rs274 -g prints for a canonical call: its number, the line number field, the call.
CALL = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\(")
# The calls a comment can become besides COMMENT: messages, logs, probe files.
ACTIVE_CALLS = {"MESSAGE", "LOG", "LOGOPEN", "LOGAPPEND", "LOGCLOSE", "PROBEOPEN", "PROBECLOSE"}
# Characters of a line shown in a fault.
SHOWN = 100
# The interpreter's own notes on the modes it sets, as COMMENT calls.
INTERPRETER_NOTE = "interpreter: "
GRBL_REALTIME = set(b"!~?\x18") | set(range(0x80, 0x100))


def comments_of(text):
    """The texts of the program's comments, "(" to ")" outside any other comment, in order."""
    found = []
    for line in text.splitlines():
        depth, current = 0, ""
        for ch in line:
            if ch == "(":
                depth += 1
                if depth == 1:
                    current = ""
                    continue
            elif ch == ")" and depth:
                depth -= 1
                if depth == 0:
                    found.append(current)
                    continue
            if depth:
                current += ch
    return found


def faults_of(program, dialect, rs274="rs274"):
    faults = []
    with open(program, "rb") as data:
        raw = data.read()
    if dialect == "grbl":
        for number, line in enumerate(raw.split(b"\n"), 1):
            bad = sorted({b for b in line if b in GRBL_REALTIME})
            if bad:
                shown = ", ".join(f"0x{b:02x}" if b >= 0x80 or b < 0x20 else repr(chr(b)) for b in bad)
                faults.append(f"line {number}: GRBL's real-time byte {shown}: {line.decode('latin-1')[:SHOWN]}")
    status, lines, errors = check_post.run_rs274(rs274, program)
    if status != 0 or errors:
        faults.append(f"rs274 stops with status {status}: " + " | ".join(e[:SHOWN] for e in errors))
    said = []
    for line in lines:
        match = CALL.match(line)
        if not match:
            faults.append(f"rs274 printed a line that is no canonical call (a PRINT or a Python call?): {line}")
            continue
        name = match.group(1)
        if name in ACTIVE_CALLS:
            faults.append(f"a comment became {name}: {line.strip()}")
        elif name == "COMMENT":
            text = line[line.index("COMMENT(") + len("COMMENT("):].rstrip()
            text = text[1:-2] if text.startswith('"') and text.endswith('")') else text
            if not text.startswith(INTERPRETER_NOTE):
                said.append(text)
    wanted = comments_of(raw.decode("latin-1"))
    if said != wanted:
        missing = [c for c in wanted if c not in said]
        faults.append(f"{len(wanted)} comments in the program, {len(said)} plain COMMENT calls from rs274" +
                      (f"; not among them: {missing[0][:SHOWN]}" if missing else ""))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dialect", choices=("linuxcnc", "grbl"), default="linuxcnc")
    parser.add_argument("--rs274", default="rs274")
    parser.add_argument("program")
    args = parser.parse_args()
    try:
        faults = faults_of(args.program, args.dialect, args.rs274)
    except OSError as problem:
        print(f"check_comments: {problem}", file=sys.stderr)
        return 2
    name = os.path.basename(args.program)
    for fault in faults:
        print(f"{name}: {fault}")
    if not faults:
        print(f"OK {name}: every comment a plain comment")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
