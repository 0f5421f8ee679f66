#!/usr/bin/env python3
"""Judges a program joined from several CL files against the programs of the same files posted
alone, with the same options.

The text: the joined program is the alone programs one after the other, but for one header
(the first program's title, a "(CL DATA: name)" line for each file), one preamble, one program
end, a "(CL DATA: name)" comment where each later file starts, followed by its title as a
comment, and at each joint only a rapid
straight up (Z alone) at the end of a file, G17 at the start of the next, a rapid across (X and
Y alone) just before the next file's first move, the next file's first tool change left out
when it loads the tool already loaded, and M5 before a manual tool change (grbl) when the file
before left the spindle turning.

The machine, as LinuxCNC's interpreter (rs274 -g, with a home and tool table of its own) runs
each program: the joined program makes every move of each file, of the same kind, to the same
point, with the tool, feed, spindle and coolant the file alone has there; between two files the
tool moves only at rapid, and across only at or above the clearance (the highest point of that
file and every file before it, as the alone programs reach them), the next file's first move
included; one program end, after the last move, with the spindle
and coolant off.

check_join.py [--rs274 PATH] JOINED ALONE1 ALONE2 ...   (names: "name.CLF=program")
Prints one line per fault and "OK ..." when there is none; exit status 0 when the joined program
passes, 1 when it does not, 2 on bad usage.
"""
import argparse
import difflib
import re
import sys

import check_post

# The programs' numbers are equal text where they stand for the same point; this only absorbs
# the interpreter's printing to four decimals.
SLACK = 1e-6
FAULTS_SHOWN = 20

AXIS_LINE = re.compile(r"(^|\s)[XYZ]-?[\d.]")
RETRACT = re.compile(r"^(G0 )?Z-?[\d.]+$")
ACROSS = re.compile(r"^(G0 )?(X-?[\d.]+( Y-?[\d.]+)?|Y-?[\d.]+)$")
END_WORDS = {"M5", "M9", "M5 M9"}
LOAD_TOOL = re.compile(r"^M0 \(LOAD TOOL \d+\)$")


def lines_of(path):
    with open(path, encoding="latin-1") as text:
        return [re.sub(r"^N\d+ ", "", line.rstrip("\n")) for line in text]


def split_program(lines):
    """(header comments, preamble, body, end) of a posted program."""
    at = 0
    while at < len(lines) and lines[at].startswith("("):
        at += 1
    header = lines[:at]
    preamble = []
    while at < len(lines) and (lines[at].startswith(("G21", "G20", "G64", "G61")) and not preamble[1:]):
        preamble.append(lines[at])
        at += 1
    # The end: M2 and the spindle and coolant words just before it; what follows M2 (the
    # comments of records after END) stays with the body.
    stop = max((i for i in range(at, len(lines)) if lines[i] == "M2"), default=len(lines))
    end = stop
    while end > at and lines[end - 1] in END_WORDS:
        end -= 1
    return header, preamble, lines[at:end] + lines[stop + 1:], lines[end:stop + 1]


def events_of(canon_lines):
    """The machine's events, as check_post reads rs274's canon: ("comment", text),
    ("move", kind, end, state), ("end", state)."""
    events = []
    for item in check_post.read_canon(canon_lines):
        if "kind" in item:
            events.append(("move", item["kind"], item["end"], item["state"]))
        elif item["name"] == "COMMENT":
            events.append(("comment", item["comment"].strip('"')))
        elif item["name"] == "PROGRAM_END":
            events.append(("end", item["after"]))
    return events


def near(a, b):
    return all(abs(x - y) <= SLACK for x, y in zip(a, b))


def judge_text(names, joined, alones):
    faults = []
    j_header, j_preamble, j_body, _ = split_program(joined)
    parts = [split_program(program) for program in alones]
    listed = [line for line in j_header if line.startswith("(CL DATA: ")]
    if listed != [f"(CL DATA: {name})" for name in names]:
        faults.append(f"the header names the files {listed}, not {names}")
    titles = [line for line in parts[0][0] if line.startswith("(TITLE: ")]
    if [line for line in j_header if line.startswith("(TITLE: ")] != titles:
        faults.append(f"the header's title is not the first file's {titles}")
    if j_preamble != parts[0][1]:
        faults.append(f"the preamble {j_preamble} is not {parts[0][1]}")
    if joined.count("M2") != 1:
        faults.append(f"the program has {joined.count('M2')} program ends (M2), not one")
    # The body split where each later file starts.
    sections, current = [], []
    markers = iter(f"(CL DATA: {name})" for name in names[1:])
    expected_marker = next(markers, None)
    for line in j_body:
        if line == expected_marker:
            sections.append(current)
            current = []
            expected_marker = next(markers, None)
        else:
            current.append(line)
    sections.append(current)
    if len(sections) != len(names):
        return faults + [f"{len(sections) - 1} of the {len(names) - 1} comments where a file starts are there"]
    loaded = None
    for k, (name, section) in enumerate(zip(names, sections)):
        body = parts[k][2]
        if k > 0:
            # A later file's title is a comment where it starts.
            body = [line for line in parts[k][0] if line.startswith("(TITLE: ")] + body
        first_motion = next((i for i, line in enumerate(body) if AXIS_LINE.search(line) and not line.startswith("(")),
                            len(body))
        # The first tool change of the file, when it loads the tool the file before left loaded.
        kept = set()
        for i, line in enumerate(body):
            change = re.match(r"^(M5 )?M0 \(LOAD TOOL (\d+)\)$|^T(\d+) M6$", line)
            if change:
                tool = int(change.group(2) or change.group(3))
                if k > 0 and tool == loaded:
                    kept = {i} | {j for j in (i - 1, i + 1) if 0 <= j < len(body) and
                                  (body[j] == f"G43 H{tool}" or body[j].startswith(f"(TOOL {tool}: "))}
                break
        def allowed_insert(at, added):
            if k + 1 < len(names) and at == len(body) and all(RETRACT.match(line) for line in added):
                return True
            if k > 0 and at == 0 and added[:1] == ["G17"]:
                added = added[1:]
                if not added:
                    return True
            return k > 0 and at == first_motion and all(ACROSS.match(line) for line in added)

        for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, body, section, autojunk=False).get_opcodes():
            if op == "equal":
                continue
            removed, added = body[i1:i2], section[j1:j2]
            if op == "delete":
                fine = set(range(i1, i2)) <= kept
            elif op == "insert":
                fine = allowed_insert(i1, added)
            elif [f"M5 {line}" for line in removed] == added and all(LOAD_TOOL.match(line) for line in removed):
                # A manual tool change stops the spindle the file before left turning.
                fine = True
            else:
                fine = set(range(i1, i2)) <= kept and allowed_insert(i2, added)
            if not fine:
                faults.append(f"{name}: the joined program has {added} where the file alone has {removed}")
        for line in section:
            change = re.match(r"^(M5 )?M0 \(LOAD TOOL (\d+)\)$|^T(\d+) M6$", line)
            if change:
                loaded = int(change.group(2) or change.group(3))
    return faults


def moves_of(events):
    return [e for e in events if e[0] == "move"]


def judge_machine(names, joined_events, alone_events):
    faults = []
    ends = [e for e in joined_events if e[0] == "end"]
    if len(ends) != 1:
        faults.append(f"the program ends {len(ends)} times")
    elif joined_events.index(ends[0]) < max((i for i, e in enumerate(joined_events) if e[0] == "move"), default=-1):
        faults.append("the program ends before its last move")
    elif ends[0][1]["direction"] != "off" or ends[0][1]["flood"] or ends[0][1]["mist"]:
        faults.append("the program ends with the spindle or the coolant on")
    # Each later file starts at its comment (the header's own come before any move).
    sections, current = [], []
    markers = [f"CL DATA: {name}" for name in names[1:]]
    moved = False
    for e in joined_events:
        if e[0] == "move":
            moved = True
            current.append(e)
        elif e[0] == "comment" and markers and e[1] == markers[0] and (moved or sections or current):
            sections.append(current)
            current = []
            markers.pop(0)
    sections.append(current)
    if len(sections) != len(names):
        return faults + ["the machine never reaches the start of every file"]
    # Where each file's own moves stand among the joined moves: the moves between are the joints.
    placed = []
    for name, section, events in zip(names, sections, alone_events):
        own = moves_of(events)
        points = [(m[1], m[2]) for m in own]
        at = next((o for o in range(len(section) - len(own) + 1)
                   if all(section[o + i][1] == kind and near(section[o + i][2], point)
                          for i, (kind, point) in enumerate(points))), None)
        if at is None:
            faults.append(f"{name}: the joined program does not make the file's {len(own)} moves in order")
            return faults
        for i, alone in enumerate(own):
            mine, theirs = section[at + i][3], alone[3]
            for key in ("tool", "feed", "speed", "direction", "flood", "mist"):
                if theirs[key] not in (None, 0.0, "off", False) and mine[key] != theirs[key] and \
                        not (key == "feed" and alone[1] == "rapid"):
                    faults.append(f"{name}: move {i + 1} to {alone[2]}: {key} {mine[key]}, alone {theirs[key]}")
        placed.append((section[:at], section[at:at + len(own)], section[at + len(own):]))
    if placed[0][0] or placed[-1][2]:
        faults.append("moves before the first file's or after the last file's own")
    highest = None
    for k in range(1, len(names)):
        tops = [m[2][2] for events in alone_events[:k + 1] for m in moves_of(events)]
        highest = max(tops) if tops else None
        before, after = placed[k - 1][1], placed[k][1]
        if not before or not after or highest is None:
            continue
        joint = placed[k - 1][2] + placed[k][0] + after[:1]
        where = before[-1][2]
        for i, move in enumerate(joint):
            kind, end = move[1], move[2]
            last = i + 1 == len(joint)  # the next file's own first move
            level = abs(end[0] - where[0]) <= SLACK and abs(end[1] - where[1]) <= SLACK
            if not last and kind != "rapid":
                faults.append(f"{names[k]}: a {kind} move to {end} on the way from the file before")
            elif not level and (min(end[2], where[2]) < highest - SLACK):
                faults.append(f"{names[k]}: a move across from {where} to {end} below the clearance {highest:g}")
            where = end
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rs274", default="rs274")
    parser.add_argument("joined")
    parser.add_argument("alone", nargs="+", help="name.CLF=program")
    args = parser.parse_args()
    names, programs = [], []
    for item in args.alone:
        name, _, program = item.partition("=")
        if not program:
            parser.error(f"'{item}' is not name.CLF=program")
        names.append(name)
        programs.append(program)
    faults = judge_text(names, lines_of(args.joined), [lines_of(p) for p in programs])
    events = []
    for program in [args.joined] + programs:
        # Tools of no length: the points of a file stand where they do alone whatever the tool
        # loaded before it, and the clearance is the same height in every program.
        status, canon, errors = check_post.run_rs274(args.rs274, program, tool_length=0)
        if status != 0 or errors:
            faults.append(f"{program}: rs274 stops with status {status}: " + " | ".join(errors))
        events.append(events_of(canon))
    faults += judge_machine(names, events[0], events[1:])
    for line in faults[:FAULTS_SHOWN]:
        print(f"{args.joined}: {line}")
    if len(faults) > FAULTS_SHOWN:
        print(f"{args.joined}: ... and {len(faults) - FAULTS_SHOWN} more faults")
    if faults:
        return 1
    print(f"OK {args.joined}: {len(names)} files, {len(moves_of(events[0]))} moves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
