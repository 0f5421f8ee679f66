#!/usr/bin/env python3
"""Judges a posted G-code program against the CL data it came from.

LinuxCNC's stand-alone interpreter (rs274 -g) runs the program and reports the canonical machine
commands; they are compared with the CL data file read here on its own: every CL point reached
in order, within the post tolerance, at the end of a move (with --along: or on its way); arcs on their CL circles
and turning the short way between the points; rapids only where the CL data marks them; feeds,
spindle, coolant, tools, dwells and stops as the post-processor records ask; every cycle hole
drilled to its depth; in linuxcnc, every move under a corner rounding of at most --blend (G64 P) or
exact (G61); with --along, the points of each CL circle as one arc a turn; with --cutters, the
header's tools and the comment before each tool change naming the cutters worked out by hand. For the grbl dialect the words of the program are also held against the
table of what GRBL 1.1 accepts.

check_post.py --dialect linuxcnc|grbl --units mm|inch [--feed F] [--along] [--blend TOL] [--rs274 PATH]
              [--canon FILE] [--cutters SPEC] [--vocabulary VORL.TBL] FILE.CLF PROGRAM
Prints one line per fault and "OK ..." when there is none; exit status 0 when the program passes,
1 when it does not, 2 on bad usage or unreadable input.
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile

# Post tolerance on every position; arcs are held to it at points along them too.
TOLERANCE = {"mm": 0.001, "inch": 0.0001}
# The header's comment that lists the tools.
TOOL_LIST = "TOOLS: "
# The corner rounding vorlpost allows LinuxCNC by default: G64 P0.01 in mm, P0.0005 in inch.
BLEND = {"mm": 0.01, "inch": 0.0005}
# Slack for the REAL (32-bit) CL values and float comparisons, far below either tolerance.
SLACK = 1e-6
# Tool length offsets of the judge's tool table: tool n is n eighths of an inch long.
TOOL_LENGTH_INCH = 0.125
TOOL_COUNT = 999
FAULTS_SHOWN = 40

# GRBL 1.1: the G and M codes it accepts and the letters of its words.
GRBL_G_CODES = {"0", "1", "2", "3", "4", "10", "17", "18", "19", "20", "21", "28", "28.1", "30",
                "30.1", "38.2", "38.3", "38.4", "38.5", "40", "43.1", "49", "53", "54", "55",
                "56", "57", "58", "59", "61", "80", "90", "91", "91.1", "92", "92.1", "93", "94"}
GRBL_M_CODES = {"0", "1", "2", "30", "3", "4", "5", "7", "8", "9"}
GRBL_LETTERS = set("FIJKLNPRSTXYZ")
# GRBL keeps 80 characters of a line, comments and blanks dropped, the last for the terminator.
GRBL_LINE_LIMIT = 79


def fail_usage(message):
    print(f"check_post: {message}", file=sys.stderr)
    sys.exit(2)


# ---------------------------------------------------------------------------------------------
# The CL data file: records of 16-bit words, each framed by its byte count before and after.

def read_vocabulary(path):
    """Major and minor words by their number in their list, from VORL.TBL."""
    major, minor, section = [], [], None
    with open(path, encoding="latin-1") as table:
        for line in table:
            if line.startswith("/ major"):
                section = major
            elif line.startswith(", minor"):
                section = minor
            elif line[:1] in "/,(":
                section = None
            elif section is not None and line.strip():
                section.append(line.split()[0])
    return major, minor


def read_cl_records(path):
    records = []
    with open(path, "rb") as cl:
        data = cl.read()
    at = 0
    while at < len(data):
        if at + 4 > len(data):
            raise ValueError(f"record {len(records) + 1}: truncated record marker")
        (size,) = struct.unpack_from("<i", data, at)
        if size < 10 or at + 8 + size > len(data) or size % 2:
            raise ValueError(f"record {len(records) + 1}: bad record length {size}")
        payload = data[at + 4:at + 4 + size]
        (trailer,) = struct.unpack_from("<i", data, at + 4 + size)
        if trailer != size:
            raise ValueError(f"record {len(records) + 1}: record markers differ")
        words = struct.unpack(f"<{size // 2}h", payload)
        if words[0] != len(words):
            raise ValueError(f"record {len(records) + 1}: length word {words[0]} for {len(words)} words")
        records.append({"type": words[2], "subtype": words[3], "isn": words[4],
                        "words": words[5:], "bytes": payload[10:]})
        at += 8 + size
    return records


def slots(record, minor_words):
    """A record's parameter slots: a minor word as its name, anything else as a float."""
    out = []
    words, raw = record["words"], record["bytes"]
    for i in range(len(words) // 2):
        first, second = words[2 * i], words[2 * i + 1]
        if second == 0 and first != 0:
            out.append(minor_words[first] if 0 <= first < len(minor_words) else f"#{first}")
        else:
            out.append(struct.unpack_from("<f", raw, 4 * i)[0])
    return out


def points(record):
    raw = record["bytes"]
    return [struct.unpack_from("<3f", raw, 12 * i) for i in range(len(raw) // 12)]


def reals(values):
    return [v for v in values if isinstance(v, float)]


# What a cycle's numbers mean, in order; a feed left out is the feed in force.
CYCLE_PARAMETERS = {"DRL": ("depth", "feed"), "PEK": ("depth", "step", "feed"),
                    "CBOR": ("depth", "feed", "dwell"), "TAP": ("depth", "pitch"),
                    "BOR": ("depth", "feed")}


def read_cl_program(path, vocabulary):
    """The CL data as motion points, each with what the post-processor records ask at it, and the
    discrete events (dwells, stops, tool changes) that come before it."""
    major, minor = vocabulary
    state = {"feed": None, "spindle": ("off", None), "flood": False, "mist": False, "tool": None,
             "tlo": None}
    steps, events = [], []
    tools = []  # (word, number) of every LTL and TNO, in order
    rapid_next = False
    circle_next = circle = None
    cycle = None
    faults = []
    for record in read_cl_records(path):
        kind, sub, isn = record["type"], record["subtype"], record["isn"]
        if kind == 5:
            if sub in (3, 5):
                circle, circle_next = circle_next, None
            for point in points(record):
                steps.append({"isn": isn, "point": point, "from": sub == 3,
                              "rapid": rapid_next or sub == 3, "circle": circle,
                              "cycle": cycle if sub != 3 else None, "events": events,
                              "feed": state["feed"], "spindle": state["spindle"],
                              "flood": state["flood"], "mist": state["mist"],
                              "tool": state["tool"], "tlo": state["tlo"]})
                events = []
                rapid_next = False
            continue
        circle = None
        if kind == 3:
            values = struct.unpack_from("<7f", record["bytes"], 0)
            circle_next = {"centre": values[0:3], "axis": values[3:6], "radius": values[6]}
            continue
        if kind != 2:
            continue  # transformation, copy and index records: the points already hold them
        word = major[sub] if 0 <= sub < len(major) else f"#{sub}"
        values = slots(record, minor)
        numbers = reals(values)
        if word == "RPD":
            rapid_next = True
        elif word == "FED":
            if numbers:
                state["feed"] = numbers[0]
        elif word == "SPN":
            direction = state["spindle"][0] if state["spindle"][0] != "off" else "cw"
            speed = numbers[0] if numbers else state["spindle"][1]
            if "CLW" in values:
                direction = "cw"
            if "CCW" in values:
                direction = "ccw"
            if "OFF" in values or "SPS" in values:
                direction, speed = "off", None
            state["spindle"] = (direction, speed)
        elif word == "CLN":
            if "OFF" in values:
                state["flood"] = state["mist"] = False
            if "ON" in values or "FLOOD" in values:
                state["flood"] = True
            if "MIST" in values:
                state["mist"] = True
        elif word == "LTL" and numbers:
            state["tool"] = int(round(numbers[0]))
            events.append(("tool", state["tool"], isn))
            tools.append(("LTL", state["tool"]))
        elif word == "TNO" and numbers:
            tools.append(("TNO", int(round(numbers[0]))))
        elif word == "TLO" and numbers:
            state["tlo"] = int(round(numbers[0]))
        elif word == "DWL" and numbers:
            events.append(("dwell", numbers[0], isn))
        elif word == "DLY" and numbers:
            events.append(("delay", numbers[0], isn))  # a dwell, if the post makes one of it
        elif word == "STP":
            events.append(("stop", None, isn))
        elif word == "OPS":
            events.append(("optional_stop", None, isn))
        elif word == "CYC":
            name = values[0] if values and isinstance(values[0], str) else None
            if name not in CYCLE_PARAMETERS:
                faults.append(f"ISN {isn}: CYC/{name}: a cycle this judge does not know")
                cycle = None
                continue
            cycle = dict(zip(CYCLE_PARAMETERS[name], numbers))
            cycle["kind"], cycle["isn"] = name, isn
            if "depth" not in cycle or (name == "PEK" and "step" not in cycle) or \
                    (name == "TAP" and "pitch" not in cycle):
                faults.append(f"ISN {isn}: CYC/{name} without its parameters")
                cycle = None
                continue
            cycle.setdefault("feed", None)
        elif word == "CCO":
            cycle = None
    # What is left after the last motion: the end of the program.
    end = {"events": events, "spindle": state["spindle"], "flood": state["flood"],
           "mist": state["mist"], "tools": tools}
    return steps, end, faults


# ---------------------------------------------------------------------------------------------
# The canonical machine commands of rs274 -g.

CANON_LINE = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\((.*)\)\s*$")
PLANES = {"CANON_PLANE_XY": (0, 1, 2), "CANON_PLANE_XZ": (2, 0, 1), "CANON_PLANE_YZ": (1, 2, 0)}


def numbers_of(arguments):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", arguments)]


def read_canon(lines):
    """Motions with the machine state they run under, and the other commands in between."""
    position = [0.0, 0.0, 0.0]
    plane = PLANES["CANON_PLANE_XY"]
    state = {"feed": 0.0, "speed": 0.0, "direction": "off", "flood": False, "mist": False,
             "tool": None, "tlo": 0.0, "units": None, "sync": None, "blend": None}
    selected = None
    items = []
    for number, line in enumerate(lines, 1):
        match = CANON_LINE.match(line)
        if not match:
            continue
        name, arguments = match.groups()
        values = numbers_of(arguments) if name != "COMMENT" else []
        item = {"line": number, "name": name, "text": line.strip()}
        if name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED", "RIGID_TAP"):
            item["start"] = tuple(position)
            if name == "ARC_FEED":
                first_end, second_end, first_centre, second_centre = values[0:4]
                rotation, axis_end = int(values[4]), values[5]
                end = [0.0, 0.0, 0.0]
                end[plane[0]], end[plane[1]], end[plane[2]] = first_end, second_end, axis_end
                item["arc"] = {"plane": plane, "centre": (first_centre, second_centre),
                               "rotation": rotation}
            else:
                end = list(values[0:3])
            item["end"] = tuple(end)
            item["kind"] = {"STRAIGHT_TRAVERSE": "rapid", "STRAIGHT_FEED": "feed",
                            "ARC_FEED": "arc", "RIGID_TAP": "tap"}[name]
            item["state"] = dict(state)
            if name != "RIGID_TAP":  # a rigid tap comes back to where it started
                position = end
        elif name == "SELECT_PLANE":
            plane = PLANES.get(arguments.strip(), plane)
        elif name == "SET_FEED_RATE":
            state["feed"] = values[0]
        elif name == "SET_SPINDLE_SPEED":
            state["speed"] = values[1]
        elif name == "START_SPINDLE_CLOCKWISE":
            state["direction"] = "cw"
        elif name == "START_SPINDLE_COUNTERCLOCKWISE":
            state["direction"] = "ccw"
        elif name == "STOP_SPINDLE_TURNING":
            state["direction"] = "off"
        elif name in ("FLOOD_ON", "FLOOD_OFF"):
            state["flood"] = name == "FLOOD_ON"
        elif name in ("MIST_ON", "MIST_OFF"):
            state["mist"] = name == "MIST_ON"
        elif name == "SELECT_TOOL":
            selected = int(values[0])
        elif name == "CHANGE_TOOL":
            state["tool"] = selected
            item["tool"] = selected
        elif name == "USE_TOOL_LENGTH_OFFSET":
            state["tlo"] = values[2]
        elif name == "USE_LENGTH_UNITS":
            state["units"] = "inch" if "INCHES" in arguments else "mm"
        elif name == "SET_MOTION_CONTROL_MODE":
            # How far the controller may round corners: a tolerance, 0 for "as far as it likes",
            # or "exact" for G61 and G61.1.
            state["blend"] = values[0] if "CONTINUOUS" in arguments and values else \
                (0.0 if "CONTINUOUS" in arguments else "exact")
        elif name == "START_SPEED_FEED_SYNC":
            state["sync"] = values[0]
        elif name == "STOP_SPEED_FEED_SYNCH":
            state["sync"] = None
        elif name == "DWELL":
            item["seconds"] = values[0]
        elif name == "COMMENT":
            item["comment"] = arguments
        item["after"] = dict(state)
        items.append(item)
    return items


# ---------------------------------------------------------------------------------------------
# Geometry.

def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def norm(a):
    return math.sqrt(dot(a, a))


def distance(a, b):
    return norm(sub(a, b))


def off_segment(p, a, b):
    """How far p lies from the straight segment a-b."""
    ab = sub(b, a)
    length2 = dot(ab, ab)
    t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, dot(sub(p, a), ab) / length2))
    return distance(p, tuple(x + t * d for x, d in zip(a, ab)))


def unit(a):
    n = norm(a)
    return tuple(x / n for x in a) if n > 0.0 else (0.0, 0.0, 1.0)


def radial(p, circle):
    """Distance of p from the CL circle's axis, and p's angle about it, as a vector."""
    axis = unit(circle["axis"])
    d = sub(p, circle["centre"])
    r = sub(d, tuple(dot(d, axis) * a for a in axis))
    return norm(r), r


def arc_shape(motion):
    """An ARC_FEED as the machine runs it: angle, radius and the axis coordinate change linearly
    from the start to the end. Kept with the motion: start angle, signed sweep, radii."""
    if "shape" in motion:
        return motion["shape"]
    arc = motion["arc"]
    first, second, normal = arc["plane"]
    start, end = motion["start"], motion["end"]
    cf, cs = arc["centre"]
    a0 = math.atan2(start[second] - cs, start[first] - cf)
    a1 = math.atan2(end[second] - cs, end[first] - cf)
    rotation = arc["rotation"]
    if rotation > 0:
        sweep = (a1 - a0) % (2 * math.pi)
        if sweep < 1e-9:
            sweep = 2 * math.pi
        sweep += (rotation - 1) * 2 * math.pi
    else:
        sweep = -((a0 - a1) % (2 * math.pi))
        if sweep > -1e-9:
            sweep = -2 * math.pi
        sweep -= (-rotation - 1) * 2 * math.pi
    motion["shape"] = {"a0": a0, "sweep": sweep, "r0": math.hypot(start[first] - cf, start[second] - cs),
                       "r1": math.hypot(end[first] - cf, end[second] - cs)}
    return motion["shape"]


def path_point(motion, t):
    """Where a motion has taken the tool at the fraction t of it."""
    start, end = motion["start"], motion["end"]
    if motion["kind"] == "tap":
        return start  # a rigid tap comes back to where it began
    if motion["kind"] != "arc":
        return tuple(a + t * (b - a) for a, b in zip(start, end))
    shape, arc = arc_shape(motion), motion["arc"]
    first, second, normal = arc["plane"]
    cf, cs = arc["centre"]
    angle = shape["a0"] + t * shape["sweep"]
    radius = shape["r0"] + t * (shape["r1"] - shape["r0"])
    p = [0.0, 0.0, 0.0]
    p[first] = cf + radius * math.cos(angle)
    p[second] = cs + radius * math.sin(angle)
    p[normal] = start[normal] + t * (end[normal] - start[normal])
    return tuple(p)


def locate(motion, point, t0, tol):
    """The first fraction from t0 on at which the motion passes within tol of the point, or None."""
    if motion["kind"] == "tap":
        return t0 if distance(motion["start"], point) <= tol else None
    if motion["kind"] != "arc":
        start, end = motion["start"], motion["end"]
        d = sub(end, start)
        length2 = dot(d, d)
        t = t0 if length2 == 0.0 else max(t0, min(1.0, dot(sub(point, start), d) / length2))
        return t if distance(path_point(motion, t), point) <= tol else None
    shape, arc = arc_shape(motion), motion["arc"]
    first, second, _ = arc["plane"]
    cf, cs = arc["centre"]
    sweep = shape["sweep"]
    phi = math.atan2(point[second] - cs, point[first] - cf) - shape["a0"]
    if sweep < 0:
        phi = -phi
    phi %= 2 * math.pi
    turns = int(abs(sweep) / (2 * math.pi)) + 1
    candidates = [t0]
    for n in range(-1, turns + 1):
        t = (phi + 2 * math.pi * n) / abs(sweep)
        candidates.append(min(1.0, max(t0, t)))
    for t in sorted(candidates):
        if distance(path_point(motion, t), point) <= tol:
            return t
    return None


def signed_angle(a, b, axis):
    """Angle from a to b about axis, in (-pi, pi]."""
    cross = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
    return math.atan2(dot(cross, axis), dot(a, b))


# ---------------------------------------------------------------------------------------------
# The judge.

def fmt(p):
    return "(" + ", ".join(f"{v:.4f}" for v in p) + ")"


def names_tool(comment, tool):
    """A comment names tool n by "T<n>" or by the number n after the word TOOL."""
    text = comment.upper()
    return re.search(rf"\bT0*{tool}(?![\d.])", text) is not None or \
        re.search(rf"\bTOOL\W*0*{tool}(?![\d.])", text) is not None


class Judge:
    def __init__(self, steps, end, canon, dialect, units, feed, along=False, blend=None, cutters=None):
        self.steps, self.end, self.canon = steps, end, canon
        # Each tool's (diameter, corner radius) by its number, "-" for a program's unnamed tool;
        # None: the header's cutters are not judged.
        self.cutters = cutters
        # The corner rounding the program may allow (G64 P) in linuxcnc.
        self.blend = blend if blend is not None else BLEND[units]
        # For each CL circle record: the arcs that pass its points, the angle they turn, and
        # whether any of its steps was not an arc.
        self.circles = {}
        self.dialect, self.units, self.default_feed = dialect, units, feed
        self.along = along  # a CL point may be passed along a move, not only at its end
        self.tol = TOLERANCE[units] + SLACK
        self.faults = []
        self.at, self.t = 0, 0.0  # next canon item not yet accounted for, and how far into it
        self.position = None  # where the tool is, once a CL point has been reached

    def fault(self, isn, text):
        self.faults.append(f"ISN {isn}: {text}" if isn is not None else text)

    def motions_from(self, start):
        return [i for i in range(start, len(self.canon)) if "end" in self.canon[i]]

    def find(self, point):
        """The first place on the path from the tool's place on that passes within tolerance of
        the point: (canon index, fraction of that motion); "here" when the tool is there already,
        before whatever comes next; None when the path never passes the point."""
        if self.position is not None and distance(self.position, point) <= self.tol:
            return "here"
        for i in range(self.at, len(self.canon)):
            motion = self.canon[i]
            if "end" not in motion:
                continue
            if self.along:
                t = locate(motion, point, self.t if i == self.at else 0.0, self.tol)
                if t is not None:
                    return i, t
            elif distance(path_point(motion, 1.0), point) <= self.tol:
                return i, 1.0
        return None

    def passed_along(self, point):
        """The canon line of the first move from here on that passes the point along its way."""
        for i in range(self.at, len(self.canon)):
            if "end" in self.canon[i] and \
                    locate(self.canon[i], point, self.t if i == self.at else 0.0, self.tol) is not None:
                return self.canon[i]["line"]
        return None

    def portions(self, until):
        """The pieces of motions from the tool's place up to the place until: (motion, t from, t to)."""
        if until == "here":
            return
        k, tk = until
        for i in range(self.at, min(k, len(self.canon) - 1) + 1):
            motion = self.canon[i]
            if "end" in motion:
                yield motion, (self.t if i == self.at else 0.0), (tk if i == k else 1.0)

    def events_before(self, until):
        if until == "here":
            return []
        return [self.canon[i] for i in range(self.at, min(until[0], len(self.canon))) if "end" not in self.canon[i]]

    def advance(self, until):
        if until == "here":
            return
        k, tk = until
        self.position = path_point(self.canon[k], tk)
        if tk >= 1.0 - 1e-9:
            self.at, self.t = k + 1, 0.0
        else:
            self.at, self.t = k, tk

    # The discrete commands between two CL points.
    def check_events(self, step, items):
        isn = step["isn"]
        wanted = []
        for kind, value, event_isn in step["events"]:
            if kind == "tool" and self.dialect == "grbl":
                wanted.append(("stop", None, event_isn))
                if not any("comment" in item and names_tool(item["comment"], value) for item in items):
                    self.fault(event_isn, f"grbl tool change to tool {value}: no comment naming the tool")
            else:
                wanted.append((kind, value, event_isn))
        got = []
        for item in items:
            name = item["name"]
            if name == "DWELL":
                got.append(("dwell", item["seconds"], item))
            elif name == "PROGRAM_STOP":
                got.append(("stop", None, item))
            elif name == "OPTIONAL_PROGRAM_STOP":
                got.append(("optional_stop", None, item))
            elif name == "CHANGE_TOOL":
                got.append(("tool", item["tool"], item))
        i = 0
        for kind, value, event_isn in wanted:
            if i < len(got) and (got[i][0] == kind or (kind == "delay" and got[i][0] == "dwell")) and \
                    (value is None or abs(got[i][1] - value) <= 0.001):
                i += 1
            elif kind != "delay":
                what = {"dwell": "a dwell of {} s", "stop": "a program stop",
                        "optional_stop": "an optional stop", "tool": "a change to tool {}"}[kind].format(
                            f"{value:g}" if value is not None else "")
                self.fault(event_isn, f"{what} is asked for and not found before the move to "
                           f"ISN {isn}" + (f" (found instead: {got[i][2]['text']})" if i < len(got) else ""))
        for kind, value, item in got[i:]:
            self.fault(isn, f"{item['text']} (line {item['line']} of the canon) is not asked for by the CL data")

    def check_state(self, step, motion, feed_wanted):
        isn, state = step["isn"], motion["state"]
        where = f"move to {fmt(motion['end'])} (canon line {motion['line']})"
        if feed_wanted is not None and motion["kind"] in ("feed", "arc"):
            if abs(state["feed"] - feed_wanted) > 0.001 + 1e-6 * feed_wanted:
                self.fault(isn, f"{where}: feed {state['feed']:g}, the CL data asks {feed_wanted:g}")
        direction, speed = step["spindle"]
        if state["direction"] != direction:
            self.fault(isn, f"{where}: spindle {state['direction']}, the CL data asks {direction}")
        elif direction != "off" and speed is not None and abs(state["speed"] - speed) > 0.001:
            self.fault(isn, f"{where}: spindle speed {state['speed']:g}, the CL data asks {speed:g}")
        if state["flood"] != step["flood"] or state["mist"] != step["mist"]:
            self.fault(isn, f"{where}: coolant flood {state['flood']} mist {state['mist']}, the CL data "
                       f"asks flood {step['flood']} mist {step['mist']}")
        if self.dialect == "linuxcnc":
            if step["tool"] is not None and state["tool"] != step["tool"]:
                self.fault(isn, f"{where}: tool {state['tool']} in the spindle, the CL data asks {step['tool']}")
            if step["tlo"] is not None:
                length = step["tlo"] * TOOL_LENGTH_INCH * (25.4 if self.units == "mm" else 1.0)
                if abs(state["tlo"] - length) > 0.001:
                    self.fault(isn, f"{where}: tool length offset {state['tlo']:g}, not that of H{step['tlo']}")

    def feed_of(self, step):
        return step["feed"] if step["feed"] is not None else self.default_feed

    def check_move(self, step, until, previous):
        """The path from the last CL point to this one: the kind of every move on it, the
        machine state, and its shape: the straight line between the points, or the CL circle."""
        isn, point = step["isn"], step["point"]
        start = self.position
        turned, last_arc = 0.0, None
        for motion, ta, tb in self.portions(until):
            a, b = path_point(motion, ta), path_point(motion, tb)
            if motion["kind"] == "arc":
                shape = arc_shape(motion)
                if abs(shape["sweep"]) * (tb - ta) * max(shape["r0"], shape["r1"]) <= self.tol and \
                        distance(a, b) <= self.tol:
                    continue
            elif distance(a, b) <= self.tol:
                continue  # a move that goes nowhere asks nothing of the machine
            where = f"move to {fmt(motion['end'])} (canon line {motion['line']})"
            if step["rapid"] and motion["kind"] != "rapid":
                self.fault(isn, f"{where}: {motion['name']} where the CL data marks a rapid move")
            elif not step["rapid"] and motion["kind"] == "rapid":
                self.fault(isn, f"{where}: a rapid move where the CL data marks none")
            if motion["kind"] == "tap":
                self.fault(isn, f"{where}: a tapping move outside a cycle")
            self.check_state(step, motion, self.feed_of(step))
            if start is None:
                continue  # the first move starts wherever the machine is
            if step["circle"] is not None:
                group = self.circles.setdefault(id(step["circle"]), {"isn": isn, "arcs": set(), "turned": 0.0,
                                                                      "straight": False, "radius": step["circle"]["radius"]})
                if motion["kind"] == "arc":
                    group["arcs"].add(motion["line"])
                else:
                    group["straight"] = True
            if motion["kind"] == "arc":
                if step["circle"] is None:
                    # An arc fitted to chords: it keeps to the chord between the CL points it
                    # stands for, sampled along it.
                    chord_start = previous if previous is not None else start
                    worst = max(off_segment(path_point(motion, ta + (tb - ta) * i / 16), chord_start, point)
                                for i in range(17))
                    if worst > self.tol:
                        self.fault(isn, f"{where}: an arc that leaves the straight path from {fmt(chord_start)} to "
                                   f"{fmt(point)} by {worst:.4f}")
                else:
                    self.check_arc(step, motion, ta, tb)
                    turned += arc_shape(motion)["sweep"] * (tb - ta) * \
                        (1.0 if unit(step["circle"]["axis"])[motion["arc"]["plane"][2]] >= 0.0 else -1.0)
                    last_arc = motion
            elif max(off_segment(a, start, point), off_segment(b, start, point)) > self.tol:
                self.fault(isn, f"{where}: leaves the straight path from {fmt(start)} to {fmt(point)}")
        if last_arc is not None and previous is not None:
            self.check_sweep(step, turned, last_arc, previous)
        if step["circle"] is not None and previous is not None and start is not None and \
                id(step["circle"]) in self.circles:
            circle = step["circle"]
            self.circles[id(circle)]["turned"] += signed_angle(radial(previous, circle)[1],
                                                               radial(point, circle)[1], unit(circle["axis"]))

    def check_arc(self, step, motion, ta, tb, count=16):
        circle = step["circle"]
        worst = max(abs(radial(path_point(motion, ta + (tb - ta) * i / count), circle)[0] - circle["radius"])
                    for i in range(count + 1))
        if worst > self.tol:
            self.fault(step["isn"], f"arc to {fmt(motion['end'])} (canon line {motion['line']}) leaves its CL "
                       f"circle (centre {fmt(circle['centre'])}, radius {circle['radius']:.4f}) by {worst:.4f}")

    def check_sweep(self, step, turned, motion, previous):
        """The arcs between two CL points turn the short way from one to the other."""
        circle = step["circle"]
        axis = unit(circle["axis"])
        wanted = signed_angle(radial(previous, circle)[1], radial(step["point"], circle)[1], axis)
        # Loose on purpose: this is to catch an arc that goes the long way round; the points along
        # it are held to the tolerance by check_arc.
        if abs(turned - wanted) * circle["radius"] > 10 * self.tol and abs(abs(wanted) - math.pi) > 1e-3:
            self.fault(step["isn"], f"arc to {fmt(step['point'])} (canon line {motion['line']}) turns "
                       f"{math.degrees(turned):.3f} degrees; the CL points are {math.degrees(wanted):.3f} apart")

    def check_hole(self, step, until):
        """A cycle hole: positioned to the hole point (the retract plane), drilled to its depth at
        the cycle's feed, and out again before the tool moves on."""
        isn, point, cycle = step["isn"], step["point"], step["cycle"]
        kind = cycle["kind"]
        start = self.position
        for motion, ta, tb in self.portions(until):
            where = f"move to hole {fmt(point)} (canon line {motion['line']})"
            if distance(path_point(motion, ta), path_point(motion, tb)) <= self.tol:
                continue
            if motion["kind"] != "rapid":
                self.fault(isn, f"{where}: {motion['name']} to position for a hole; a rapid move expected")
            if start is not None:
                low = [min(a, b) - self.tol for a, b in zip(start, point)]
                high = [max(a, b) + self.tol for a, b in zip(start, point)]
                if any(not lo <= v <= hi for v, lo, hi in zip(path_point(motion, tb), low, high)):
                    self.fault(isn, f"{where}: goes outside the way from {fmt(start)} to the hole")
        self.advance(until)
        bottom = point[2] - cycle["depth"]
        feed = cycle["feed"] if cycle["feed"] is not None else self.feed_of(step)
        if kind == "TAP":
            feed = cycle["pitch"] * (step["spindle"][1] or 0.0)
        deepest = point[2]
        reached = retracted = False
        dwelt = []
        # From the hole point on: the rest of a move that passes through it, then every move
        # that stays on the hole's axis.
        j, last, here = self.at, self.at - 1, self.position
        from_z = here[2] if here is not None else point[2]
        while j < len(self.canon):
            item = self.canon[j]
            if "end" not in item:
                if reached and item["name"] == "DWELL":
                    dwelt.append(item["seconds"])
                elif item["name"] == "DWELL" and item["seconds"] > 0.0:
                    self.fault(isn, f"hole {fmt(point)}: dwell before the bottom (canon line {item['line']})")
                j += 1
                continue
            end = item["end"]
            if math.hypot(end[0] - point[0], end[1] - point[1]) > self.tol:
                break
            where = f"hole {fmt(point)}, move to z {end[2]:.4f} (canon line {item['line']})"
            z = end[2]
            going_down = z < from_z - self.tol
            if item["kind"] == "arc":
                self.fault(isn, f"{where}: an arc inside a {kind} hole")
            if item["kind"] == "rapid" and z < deepest - self.tol:
                self.fault(isn, f"{where}: a rapid move into uncut material (cut down to {deepest:.4f})")
            if item["kind"] in ("feed", "tap") and going_down:
                if kind == "PEK" and deepest - z > cycle["step"] + self.tol:
                    self.fault(isn, f"{where}: a peck of {deepest - z:.4f}, the CL data asks at most {cycle['step']:g}")
                if kind == "TAP" and item["kind"] == "tap":
                    if item["state"]["sync"] is None or abs(item["state"]["sync"] - cycle["pitch"]) > 1e-4:
                        self.fault(isn, f"{where}: tapped at pitch {item['state']['sync']}, the CL data asks {cycle['pitch']:g}")
                elif abs(item["state"]["feed"] - feed) > 0.001 + 1e-4 * feed:
                    self.fault(isn, f"{where}: feed {item['state']['feed']:g}, the {kind} cycle asks {feed:g}")
                self.check_state(step, item, None)
            if item["kind"] == "feed" and not going_down and kind in ("BOR", "TAP") and \
                    abs(item["state"]["feed"] - feed) > 0.001 + 1e-4 * feed:
                self.fault(isn, f"{where}: feed {item['state']['feed']:g} out of the hole, the {kind} cycle asks {feed:g}")
            if kind == "TAP" and item["kind"] != "tap" and reached:
                if item["kind"] == "rapid":
                    self.fault(isn, f"{where}: a rapid move out of a tapped hole")
                wanted = {"cw": "ccw", "ccw": "cw"}.get(step["spindle"][0])
                if item["state"]["direction"] != wanted:
                    self.fault(isn, f"{where}: spindle {item['state']['direction']} out of a tapped hole, "
                               f"reversed ({wanted}) expected")
            deepest = min(deepest, z)
            here = end if item["kind"] != "tap" else item["start"]
            from_z = here[2]
            if z <= bottom + self.tol:
                reached = True
            last = j
            j += 1
            if reached and (item["kind"] == "tap" or z >= point[2] - self.tol):
                retracted = True
                break
        # Some cycles end on a move to where the tool already is.
        while retracted and last + 1 < len(self.canon) and "end" in self.canon[last + 1] and \
                self.canon[last + 1]["kind"] in ("rapid", "feed") and \
                distance(self.canon[last + 1]["end"], here) <= self.tol:
            last += 1
        if deepest > bottom + self.tol:
            self.fault(isn, f"{kind} hole {fmt(point)}: reaches z {deepest:.4f}, not its depth z {bottom:.4f}")
        elif deepest < bottom - self.tol:
            self.fault(isn, f"{kind} hole {fmt(point)}: drilled to z {deepest:.4f}, below its depth z {bottom:.4f}")
        elif not retracted:
            self.fault(isn, f"{kind} hole {fmt(point)}: the tool does not come back to the retract plane z {point[2]:.4f}")
        if kind == "CBOR" and cycle.get("dwell") and not any(abs(d - cycle["dwell"]) <= 0.001 for d in dwelt):
            self.fault(isn, f"CBOR hole {fmt(point)}: no dwell of {cycle['dwell']:g} s at the bottom")
        if kind not in ("CBOR", "TAP") and any(d > 0.0 for d in dwelt):
            self.fault(isn, f"{kind} hole {fmt(point)}: a dwell the cycle does not ask for")
        self.position = here
        self.at, self.t = max(self.at, last + 1), 0.0

    def run(self):
        units = next((item["after"]["units"] for item in self.canon if "end" in item), None)
        if units is not None and units != self.units:
            self.fault(None, f"the program moves in {units}, {self.units} asked")
        if self.dialect == "linuxcnc":
            self.check_blend()
        previous = None
        for step in self.steps:
            until = self.find(step["point"])
            if until is None:
                nxt = self.motions_from(self.at)
                after = f"canon line {self.canon[nxt[0]]['line']}" if nxt else "the end of the program"
                along = self.passed_along(step["point"])
                if along is not None:
                    self.fault(step["isn"], f"CL point {fmt(step['point'])} ends no move: it is passed along the "
                               f"move of canon line {along}")
                else:
                    self.fault(step["isn"], f"CL point {fmt(step['point'])} is never reached (looked from {after} on)")
                continue
            self.check_events(step, self.events_before(until))
            if step["cycle"] is not None:
                self.check_hole(step, until)
            else:
                self.check_move(step, until, previous)
                self.advance(until)
            previous = step["point"]
        self.check_end()
        self.check_tool_list()
        if self.along:
            self.check_arc_counts()
        return list(dict.fromkeys(self.faults))

    def check_tool_list(self):
        """A header's tool list, "(TOOLS: 1, 2)", names the tools the CL data loads (LTL) or, in
        linuxcnc, selects (TNO, T n), in the order it names them first."""
        listed = None
        for item in self.canon:
            if "comment" in item and item["comment"].strip('"').startswith(TOOL_LIST):
                listed = item
                break
        if listed is None:
            return
        text = listed["comment"].strip('"')[len(TOOL_LIST):].strip()
        # "12 D25 R1, 3 D not known": each tool's number leads its entry.
        entries = [] if text.startswith("none named") else text.split(", ")
        named = [int(m.group()) for m in (re.match(r"\d+", e) for e in entries) if m]
        loaded = []
        for word, value in self.end["tools"]:
            if (word == "LTL" or self.dialect == "linuxcnc") and value not in loaded:
                loaded.append(value)
        if named != loaded:
            self.fault(None, f"the header lists the tools {named}, the CL data loads {loaded}")
        if self.cutters is None:
            return
        # Each tool's cutter as worked out from the CUTR statements; a program that names no tool,
        # the cutter of its first motion.
        wanted = [f"{tool} {self.cutter_text(tool)}" for tool in loaded]
        if not loaded:
            wanted = ["none named" + (f", the cutter {self.cutter_text('-')}" if "-" in self.cutters else "")]
            entries = [text]
        if entries != wanted:
            self.fault(None, f"the header's tools are {entries}, the CUTR statements give {wanted}")
        comments = [item["comment"].strip('"') for item in self.canon if "comment" in item]
        for word, tool in self.end["tools"]:
            if word == "LTL" and f"TOOL {tool}: {self.cutter_text(tool)}" not in comments:
                self.fault(None, f"no comment \"TOOL {tool}: {self.cutter_text(tool)}\" for the change to tool {tool}")

    def cutter_text(self, tool):
        """"D25 R1" in the program's decimals, "D not known" for a tool without a cutter."""
        cutter = self.cutters.get(tool)
        if cutter is None:
            return "D not known"
        decimals = 3 if self.units == "mm" else 4
        def number(v):
            return f"{v:.{decimals}f}".rstrip("0").rstrip(".") or "0"
        return f"D{number(cutter[0])} R{number(cutter[1])}"

    def check_blend(self):
        """Every move runs with the corner rounding set to at most what the part bears (G64 P),
        or exact (G61)."""
        for item in self.canon:
            if "end" not in item:
                continue
            blend = item["state"]["blend"]
            where = f"{item['text']} (canon line {item['line']})"
            if blend is None:
                self.fault(None, f"{where}: no G64 P or G61 before it: the controller may round corners as far as it likes")
            elif blend != "exact" and blend <= 0.0:
                self.fault(None, f"{where}: G64 without a tolerance: the controller may round corners as far as it likes")
            elif blend != "exact" and blend > self.blend + SLACK:
                self.fault(None, f"{where}: corners may be rounded by {blend:g}, more than {self.blend:g}")
            else:
                continue
            return  # one fault tells it

    def check_arc_counts(self):
        """The points of a CL circle are as few arcs as there are turns (rounded up): one block an
        arc, split only at each full turn. A circle some of whose steps are straight is left out."""
        for group in self.circles.values():
            if group["straight"] or not group["arcs"]:
                continue
            turns = abs(group["turned"]) / (2 * math.pi)
            # The CL points' angles are good to the tolerance along the circle.
            slack = 2 * self.tol / (2 * math.pi * group["radius"]) if group["radius"] > 0 else 0.0
            wanted = max(1, math.ceil(turns - slack))
            if len(group["arcs"]) != wanted:
                self.fault(group["isn"], f"the CL circle's points are {len(group['arcs'])} arcs for "
                           f"{turns:.3f} turns: {wanted} expected, one a turn")

    def check_end(self):
        rest = self.canon[self.at:]
        for item in rest:
            if "end" in item:
                self.fault(None, f"{item['text']} (canon line {item['line']}): a move the CL data does not ask for")
        ends = [i for i, item in enumerate(rest) if item["name"] == "PROGRAM_END"]
        if not ends:
            self.fault(None, "the program does not end with M2 (no PROGRAM_END)")
            return
        # The reset that M2 itself does starts with the work offsets; judge what came before it.
        reset = ends[-1]
        while reset > 0 and rest[reset]["name"] != "SET_G5X_OFFSET":
            reset -= 1
        before = rest[:reset]
        step = {"isn": None, "events": self.end["events"]}
        self.check_events(step, before)
        state = before[-1]["after"] if before else (self.canon[self.at - 1]["after"] if self.at else None)
        if state is not None:
            if state["direction"] != "off":
                self.fault(None, "the spindle still turns when the program ends")
            if state["flood"] or state["mist"]:
                self.fault(None, "the coolant is still on when the program ends")


# ---------------------------------------------------------------------------------------------
# GRBL words.

WORD = re.compile(r"([A-Z])([-+]?(?:\d+\.?\d*|\.\d+))")


def grbl_faults(program_text):
    faults = []
    for number, raw in enumerate(program_text.splitlines(), 1):
        line = raw.upper()
        code, depth = [], 0
        for ch in line:
            if ch == ";" and depth == 0:
                break
            if ch == "(":
                if depth:
                    faults.append(f"line {number}: a comment inside a comment: {raw}")
                depth += 1
            elif ch == ")" and depth:
                depth -= 1
            elif depth == 0 and not ch.isspace():
                code.append(ch)
        if depth:
            faults.append(f"line {number}: an unclosed comment: {raw}")
        code = "".join(code)
        if len(code) > GRBL_LINE_LIMIT:
            faults.append(f"line {number}: {len(code)} characters, more than GRBL keeps: {raw}")
        words = WORD.findall(code)
        if "".join(a + b for a, b in words) != code:
            faults.append(f"line {number}: not made of words GRBL reads: {raw}")
        letters = [a for a, _ in words]
        gs = {str(float(b)).rstrip("0").rstrip(".") for a, b in words if a == "G"}
        for letter, value in words:
            canonical = str(float(value)).rstrip("0").rstrip(".")
            if letter == "G" and canonical not in GRBL_G_CODES:
                faults.append(f"line {number}: G{value} is not a GRBL code: {raw}")
            elif letter == "M" and canonical not in GRBL_M_CODES:
                faults.append(f"line {number}: M{value} is not a GRBL code: {raw}")
            elif letter not in "GM" and letter not in GRBL_LETTERS:
                faults.append(f"line {number}: the word {letter}{value} is not GRBL's: {raw}")
        if "P" in letters and not gs & {"4", "10"}:
            faults.append(f"line {number}: P only goes with G4 or G10 in GRBL: {raw}")
        if "L" in letters and "10" not in gs:
            faults.append(f"line {number}: L only goes with G10 in GRBL: {raw}")
        for letter in set(letters) - {"G", "M"}:
            if letters.count(letter) > 1:
                faults.append(f"line {number}: the word {letter} twice: {raw}")
    return faults


# ---------------------------------------------------------------------------------------------

def run_rs274(rs274, program, tool_length=TOOL_LENGTH_INCH):
    """rs274's status, canon lines and error lines for the program; tool n is n times
    tool_length long."""
    with tempfile.TemporaryDirectory() as work:
        table = os.path.join(work, "judge.tbl")
        with open(table, "w") as out:
            for n in range(1, TOOL_COUNT + 1):
                out.write(f"T{n} P{n} Z{n * tool_length} D0\n")
        # rs274 maps its tool table into $HOME/.tool.mmap: runs side by side that share it read
        # each other's tables or die of SIGBUS. Each run gets a home of its own.
        environment = dict(os.environ, HOME=work)
        run = subprocess.run([rs274, "-t", table, "-g", os.path.abspath(program)], cwd=work, env=environment,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    errors = [line for line in run.stderr.splitlines() if line.strip() and line.strip() != "executing"]
    return run.returncode, run.stdout.splitlines(), errors


def judge(cl_program, program, dialect, units, feed, rs274="rs274", canon_lines=None, along=False, blend=None,
          cutters=None):
    """Every fault of the G-code file program against the CL data read by read_cl_program, and
    the number of moves rs274 reported."""
    steps, end, faults = cl_program
    faults = list(faults)
    with open(program, encoding="latin-1") as text:
        program_text = text.read()
    status, errors = 0, []
    if canon_lines is None:
        status, canon_lines, errors = run_rs274(rs274, program)
    if status != 0 or errors:
        faults.append(f"rs274 stops with status {status}: " + " | ".join(errors))
    canon = read_canon(canon_lines)
    faults += Judge(steps, end, canon, dialect, units, feed, along, blend, cutters).run()
    if dialect == "grbl":
        faults += grbl_faults(program_text)
    return faults, sum(1 for c in canon if "end" in c)


def report(name, faults, points, moves, out=sys.stdout):
    # A point missed early can make everything after it wrong: the first faults tell.
    for line in faults[:FAULTS_SHOWN]:
        print(f"{name}: {line}", file=out)
    if len(faults) > FAULTS_SHOWN:
        print(f"{name}: ... and {len(faults) - FAULTS_SHOWN} more faults", file=out)
    if not faults:
        print(f"OK {name}: {points} CL points, {moves} moves", file=out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dialect", choices=("linuxcnc", "grbl"), default="linuxcnc")
    parser.add_argument("--units", choices=("mm", "inch"), default="mm")
    parser.add_argument("--feed", type=float, default=None)
    parser.add_argument("--rs274", default="rs274")
    parser.add_argument("--canon", help="judge this saved rs274 -g output instead of running rs274")
    parser.add_argument("--along", action="store_true",
                        help="a CL point may be passed along a move (one arc or line for several points)")
    parser.add_argument("--blend", type=float, default=None,
                        help="the corner rounding (G64 P) linuxcnc may be allowed (default 0.01 mm, 0.0005 in)")
    parser.add_argument("--cutters", default=None,
                        help='each tool\'s cutter the header must name: "12=25,1 3=none", "-=10,0" for a '
                             'program that names no tool, "" for one without a cutter')
    parser.add_argument("--vocabulary", default=os.path.join(os.path.dirname(__file__), "..", "..", "data", "VORL.TBL"))
    parser.add_argument("clf")
    parser.add_argument("program")
    args = parser.parse_args()
    cutters = None
    if args.cutters is not None:
        cutters = {}
        for entry in args.cutters.split():
            tool, _, sizes = entry.partition("=")
            if sizes == "none":
                continue
            try:
                cutters[tool if tool == "-" else int(tool)] = tuple(float(v) for v in sizes.split(","))
            except ValueError:
                fail_usage(f"--cutters: {entry}: not TOOL=D,R")
    try:
        cl_program = read_cl_program(args.clf, read_vocabulary(args.vocabulary))
        canon_lines = None
        if args.canon:
            with open(args.canon) as saved:
                canon_lines = saved.read().splitlines()
        faults, moves = judge(cl_program, args.program, args.dialect, args.units, args.feed, args.rs274,
                              canon_lines, args.along, args.blend, cutters)
    except (OSError, ValueError) as problem:
        fail_usage(str(problem))
    report(os.path.basename(args.program), faults, len(cl_program[0]), moves)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
