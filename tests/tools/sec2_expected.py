"""Expected files of the Section 2 pocket, ball mill and copy cases, worked out apart from vorlsec2.

Usage: sec2_expected.py CASE_DIR... ; each case folder holds one part program (x.src) and its run
file; the script writes expected.out (both transcripts) and expected.x.CLF.txt (the CL data file
as vorldump shows it).

Everything is computed in REAL (IEEE single) arithmetic, one rounding per operation, in the order
of operations each statement is defined with: numbers are read digit by digit as the lexer does,
geometry is defined by the few definition forms the cases use, and Section 2's statements (POC,
BMILL, the copy statement, IDX, TRA, CUTR, THK, GTO and post-processor statements) are carried out
from their descriptions. Sine, cosine and arc tangent are the C library's single-precision
functions, the elementary functions every part of the system uses. The CL listing and the record
dump follow their fixed layouts. Pocket loops are laid out across the tool axis and then dropped
onto the bottom, and a pocket is refused when a loop comes closer to a wall than the cutter's
radius (less the point tolerance), as Section 2 does.
"""

import ctypes
import ctypes.util
import math
import os
import struct
import sys

# ---- REAL arithmetic ----

_libm = ctypes.CDLL(ctypes.util.find_library("m"))
for _name in ("sinf", "cosf"):
    getattr(_libm, _name).restype = ctypes.c_float
    getattr(_libm, _name).argtypes = [ctypes.c_float]
_libm.atan2f.restype = ctypes.c_float
_libm.atan2f.argtypes = [ctypes.c_float, ctypes.c_float]


def f(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def sinf(x):
    return _libm.sinf(x)


def cosf(x):
    return _libm.cosf(x)


def atan2f(y, x):
    return _libm.atan2f(y, x)


# The vector helpers are those of the Section 1 model, one rounding per operation.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sec1_expected import add, cross, dot, length, scale, sub, unit  # noqa: E402


def mat_apply(m, v):
    return [dot(m[0:3], v), dot(m[3:6], v), dot(m[6:9], v)]


def xf_apply(t, p):
    return add(mat_apply(t[0], p), t[1])


def xf_compose(a, b):
    """a after b."""
    rows = [a[0][3 * i:3 * i + 3] for i in range(3)]
    cols = [[b[0][j], b[0][3 + j], b[0][6 + j]] for j in range(3)]
    rotation = [dot(rows[i], cols[j]) for i in range(3) for j in range(3)]
    return (rotation, add(mat_apply(a[0], b[1]), a[1]))


def polar_angle(x, y):
    if x == 0.0 and y == 0.0:
        return 0.0
    a = atan2f(y, x)
    if a < 0.0:
        a = f(a + f(6.2831855))
    return a


def words_of_real(v):
    low, high = struct.unpack("<hh", struct.pack("<f", v))
    return [low, high]


def real_of_words(low, high):
    return struct.unpack("<f", struct.pack("<hh", low, high))[0]


def g9(x):
    return "%.9g" % x


# ---- reading the part program ----

DEGREES = f(0.0174533)

MAJOR = {"PNT": 512, "LIN": 513, "CIR": 514, "MAT": 516, "SPN": 518, "PLN": 519, "TRA": 521, "CPY": 522,
         "IDX": 523, "GTO": 524, "FROM": 526, "RPD": 530, "POC": 540, "FIN": 547, "PNO": 548, "PPR": 549,
         "FED": 551, "CUTR": 558, "REM": 574, "CCO": 567, "CYC": 568, "BMILL": 580, "THK": 581}
MINOR_WORDS = ["XL", "XS", "YL", "YS", "ZL", "ZS", "INT", "TGT", "PRE", "LFT", "RGT", "ANG", "PERP", "PARL",
               "CTR", "TRN", "RAD", "UNIT", "DOT", "XYR", "YZR", "ZXR", "SCL", "ALL", "LGE", "SMA", "INV",
               "PL3", "PT3", "OFF", "ON", "TO", "CLW", "CCW", "PAST", "CROS", "ADD", "SUB", "MPY", "IN", "OUT",
               "BOR", "DRL", "PEK", "TAP"]
MINOR = {word: 768 + i for i, word in enumerate(MINOR_WORDS)}
# The vocabulary's major words by index, for the listing's name field.
MAJOR_NAMES = {code - 512: word for word, code in MAJOR.items()}
TEXT = ("PNO", "PPR")
DEFINITIONS = ("PNT", "LIN", "CIR", "MAT", "PLN")

POINT, LINE, CIRCLE, MATRIX = 0x0008, 0x010A, 0x0210, 0x041A


def number(text):
    """The lexer's REAL of a number text: digit by digit, each step rounded."""
    value, i = 0.0, 0
    while i < len(text) and text[i].isdigit():
        value = f(int(text[i]) + f(value * 10.0))
        i += 1
    if i < len(text) and text[i] == ".":
        i += 1
        frac = f(0.1)
        while i < len(text) and text[i].isdigit():
            value = f(f(int(text[i]) * frac) + value)
            frac = f(frac / 10.0)
            i += 1
    assert i == len(text), text
    return value


class Item:
    """One argument: kind 'number', 'name', 'minor' or 'punct'."""

    def __init__(self, text):
        self.text = text
        if text[0] in "-0123456789.":
            self.kind = "number"
            self.value = -number(text[1:]) if text[0] == "-" else number(text)
        elif text in MINOR:
            self.kind = "minor"
            self.code = MINOR[text]
        elif text[0].isalpha() and text[1:].isdigit():
            self.kind = "name"
        else:
            raise ValueError(text)


def arguments(rest):
    return [Item(piece) for piece in rest.split(",")] if rest else []


def define(canon, word, name, args):
    values = [a.value if a.kind == "number" else None for a in args]
    if word == "PNT":
        canon[name] = (POINT, values[:3])
    elif word == "PLN":
        n = unit(values[:3])
        canon[name] = (LINE, n + [values[3]])
    elif word == "LIN":
        if args[0].kind == "name":
            p1, p2 = canon[args[0].text][1][:3], canon[args[1].text][1][:3]
        else:
            p1, p2 = [values[0], values[1], 0.0], [values[2], values[3], 0.0]
        p1, p2 = [p1[0], p1[1], 0.0], [p2[0], p2[1], 0.0]
        n = unit(cross([0.0, 0.0, 1.0], sub(p1, p2)))
        canon[name] = (LINE, n + [dot(n, p1)])
    elif word == "CIR":
        canon[name] = (CIRCLE, [values[0], values[1], 0.0, 0.0, 0.0, 1.0, values[2]])
    elif word == "MAT":
        rotation, translation = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], [0.0, 0.0, 0.0]
        if args[0].text == "TRN":
            translation = values[1:4]
        elif args[0].text == "XYR":
            a = f(values[1] * DEGREES)
            c, s = cosf(a), sinf(a)
            rotation = [c, f(-s), 0.0, s, c, 0.0, 0.0, 0.0, 1.0]
        else:
            raise ValueError(args[0].text)
        canon[name] = (MATRIX, [rotation[0], rotation[1], rotation[2], translation[0],
                                rotation[3], rotation[4], rotation[5], translation[1],
                                rotation[6], rotation[7], rotation[8], translation[2]])


# ---- the CL listing and the dump ----


def real_field(v, width=11):
    text = "%*.5f" % (width, v)
    return "*" * width if len(text) > width or not math.isfinite(v) else text


def int_field(v, width):
    text = "%*d" % (width, v)
    return "*" * width if len(text) > width else text


class Record:
    def __init__(self, kind, subtype, isn, words=None):
        self.type, self.subtype, self.isn = kind, subtype, isn
        self.words = list(words or [])
        self.sequence = 0

    def add_real(self, v):
        self.words += words_of_real(v)

    def real(self, k):
        return real_of_words(self.words[2 * k - 2], self.words[2 * k - 1])

    def reals(self):
        return [self.real(k) for k in range(1, len(self.words) // 2 + 1)]


def listing(r):
    head = " %5d %5d " % (r.sequence, r.isn)
    n = len(r.words)
    if r.type in (3, 5):
        name = "ARC/    " if r.type == 3 else {3: "FROM/   ", 5: "GTO/    ", 6: "CONTINU/"}[r.subtype]
        values = r.reals()
        lines = [head + name + "  " + "".join(real_field(v) for v in values[:3])]
        for k in range(3, len(values), 3):
            lines.append(" " * 23 + "".join(real_field(v) for v in values[k:k + 3]))
        return lines
    if r.type == 2 and r.subtype in (36, 37):
        text = "".join(" " if b in (0, 10) else chr(b) for w in r.words for b in (w & 0xFF, (w >> 8) & 0xFF))
        return [head + text]
    name = (MAJOR_NAMES[r.subtype] + "/").ljust(8)
    if r.type == 1 and r.subtype == 10 and n == 28:
        values = r.reals()
        return [head + name + "  " + "".join(real_field(v) for v in values[:2])] + [
            " " * 23 + "".join(real_field(v) for v in values[k:k + 4]) for k in (2, 6, 10)]
    if r.type == 1 and r.subtype == 9 and n >= 24:
        values = r.reals()
        return [head + name + "  " + "".join(real_field(v) for v in values[:4])] + [
            " " * 23 + "".join(real_field(v) for v in values[k:k + 4]) for k in (4, 8)]
    if n == 0:
        return [head + name]
    # Parameters on a 68-column area that starts with the name field.
    lines = []
    area = {}
    end = len(name.rstrip())
    column = 5

    def place(at, text):
        nonlocal column, end
        for i, c in enumerate(text):
            area[at + i] = c
        column = at + len(text)
        if text:
            end = max(end, column - 1)

    for i, c in enumerate(name):
        area[i + 1] = c
    first_slot, integer_tail = 1, False
    if r.type == 2 and r.subtype == 68:
        place(7, int_field(r.words[0], 4) + int_field(r.words[1], 4))
        column = 17
        first_slot = 2
        integer_tail = r.words[0] == 51
    else:
        column = max(5, end + 1)
    prefix = head
    printed = pending = False

    def emit():
        nonlocal prefix, area, column, end, printed, pending
        if pending or not printed:
            lines.append(prefix + "".join(area.get(i, " ") for i in range(1, end + 1)))
            printed = True
        prefix, area, column, end, pending = " " * 13, {}, 5, 4, False

    last_slot = (n + 1) // 2
    for k in range(first_slot, last_slot + 1):
        low, high = r.words[2 * k - 2], r.words[2 * k - 1]
        if integer_tail and k == last_slot:
            place(column, int_field(low, 10) + "  ")
            pending = True
            if column >= 57:
                emit()
            place(column, int_field(high, 10) + "  ")
        elif high == 0 and low != 0:
            word = MINOR_WORDS[low] + ","
            place(column, word + " " * (len(word) % 2))
        else:
            place(column, real_field(real_of_words(low, high), 10) + "  ")
        pending = True
        if column >= 57 or k == last_slot:
            emit()
    if not printed:
        emit()
    return lines


def dump(records):
    lines = []
    for number_, r in enumerate(records, start=1):
        words = [len(r.words) + 5, r.sequence, r.type, r.subtype, r.isn] + r.words
        lines.append("record %d: %d bytes" % (number_, 2 * len(words)))
        lines.append("  L=%d SEQ=%d TYPE=%d SUBTYPE=%d ISN=%d" % tuple(words[:5]))
        data = r.words
        if not data:
            continue
        if r.type == 5:
            for p in range(0, len(data) // 6):
                lines.append("  point: " + " ".join(g9(v) for v in r.reals()[3 * p:3 * p + 3]))
        elif r.type == 3:
            lines.append("  circle: " + " ".join(g9(v) for v in r.reals()))
        elif r.type == 2 and r.subtype in (36, 37):
            text = b"".join(struct.pack("<h", w) for w in data)
            shown = "".join("\\n" if b == 10 else "\\x%02X" % b if b < 32 or b >= 127 else
                            "\\" + chr(b) if chr(b) in "\"\\" else chr(b) for b in text)
            lines.append('  text: "%s"' % shown)
        elif r.type == 2 and r.subtype == 68:
            lines.append("  kind=%d slots=%d" % (data[0], data[1]))
            reals_end = len(data) - 2 if data[0] == 51 else len(data)
            if reals_end > 2:
                values = [real_of_words(data[i], data[i + 1]) for i in range(2, reals_end, 2)]
                lines.append("  values: " + " ".join(g9(v) for v in values))
            if reals_end < len(data):
                lines.append("  words: " + " ".join(str(w) for w in data[reals_end:]))
        elif (r.type == 1 and r.subtype == 9 and len(data) >= 24) or (r.type == 1 and r.subtype == 10) or (
                r.type == 2 and r.subtype in (39, 61)):
            lines.append("  values: " + " ".join(g9(v) for v in r.reals()))
        else:
            slots = []
            for i in range(0, len(data), 2):
                if data[i + 1] == 0 and data[i] != 0:
                    slots.append("(%d,0)" % data[i])
                else:
                    slots.append(g9(real_of_words(data[i], data[i + 1])))
            lines.append("  slots: " + " ".join(slots))
    return lines


# ---- Section 2 ----


def error_line(number_, isn, message):
    return " **** ERROR #%3d; ISN # %4d **** %s" % (number_, isn, message)


class Run:
    def __init__(self, canon):
        self.canon = canon
        self.records = []
        self.console = []
        self.errors = 0
        self.isn = 0
        self.transform = ([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], [0.0, 0.0, 0.0])
        self.transform_active = False
        self.cutter = [0.0, 0.0, 0.0]
        self.tool_position = [0.0, 0.0, 0.0]
        self.ps_normal, self.ps_distance, self.ps_modifier = [0.0, 0.0, 1.0], 0.0, MINOR["TO"]
        self.ds_thick = 0.0
        self.point_tolerance = f(0.001)

    def report(self, message):
        self.errors += 1
        self.console.append(error_line(self.errors, self.isn, message))

    def write(self, r, isn=None):
        r.isn = self.isn if isn is None else isn
        r.sequence = len(self.records) + 1
        assert r.sequence <= 32767
        self.records.append(r)
        self.console += listing(r)

    def output_point(self, p):
        self.tool_position = p
        return xf_apply(self.transform, p) if self.transform_active else p

    def motion_record(self, points):
        r = Record(5, 5, 0)
        for p in points:
            for v in self.output_point(p):
                r.add_real(v)
        self.write(r)

    def entry(self, item):
        return self.canon.get(item.text) if item.kind == "name" else None

    # -- statements without a handler of their own --

    def post_processor(self, word, args):
        r = Record(2, MAJOR[word] - 512, 0)
        for a in args:
            if a.kind == "minor":
                r.words += [a.code - 768, 0]
            elif a.kind == "number":
                r.add_real(a.value)
            else:
                self.report("MINOR WORD UNRECOGNIZABLE ")
                return
        self.write(r)

    def execute(self, word, args, line):
        if word in TEXT:
            text = (line + "\n").encode()
            if len(text) % 2:
                text += b"\0"
            self.write(Record(2, MAJOR[word] - 512, 0, [struct.unpack("<h", text[i:i + 2])[0]
                                                         for i in range(0, len(text), 2)]))
        elif word == "FIN":
            self.write(Record(2, 35, 0))
            self.console.append(" ")
            self.console.append(" **** %3d ERRORS ****" % self.errors)
        elif word == "CUTR":
            values = [a.value for a in args] + [0.0, 1.0][len(args) - 1:]
            self.cutter = values[:3]
        elif word == "THK":
            self.ds_thick = args[1].value if len(args) > 1 else args[0].value
        elif word == "TRA":
            if args[0].kind == "name":
                values = self.canon[args[0].text][1]
                self.transform = (values[0:3] + values[4:7] + values[8:11], [values[3], values[7], values[11]])
                self.transform_active = True
                r = Record(1, 9, 0)
                for v in values:
                    r.add_real(v)
            else:
                self.transform_active = args[0].text == "ON"
                r = Record(1, 9, 0, [args[0].code - 768, 0])
            self.write(r)
        elif word == "IDX":
            r = Record(1, 11, 0, [args[0].code - 768, 0])
            r.add_real(args[1].value)
            self.write(r)
        elif word == "GTO":
            self.motion_record([self.canon[args[0].text][1][:3]])
        elif word == "POC":
            self.pocket(args)
        elif word == "BMILL":
            if not self.ball_mill(args):
                self.post_processor(word, args)
        elif word == "CPY":
            self.copy(args)
        else:
            self.post_processor(word, args)

    # -- POC --

    def pocket(self, args):
        numbers = args[:7]
        if len(numbers) < 7 or any(a.kind != "number" for a in numbers):
            return self.report("BAD POCKET DATA ")
        stepover, roughing, finish, plunge_feed, rough_feed, finish_feed, boundary = [a.value for a in numbers]
        if args[7].kind == "name":
            if args[7].text not in self.canon:
                return self.report("BAD POCKET DATA ")
            plane = self.canon[args[7].text][1][:4]
            corners = args[8:]
        else:
            plane = [a.value for a in args[7:11]]
            corners = args[11:]
        normal, d = plane[:3], plane[3]
        axis = [0.0, 0.0, 1.0]
        if not abs(f(length(normal) - 1.0)) < f(5.0e-5):
            return self.report("POCKET BOTTOM FAILED")
        if length(cross(normal, axis)) > f(0.9781476):
            return self.report("EXTREME POCKET BOTTOM CANT")
        k = dot(normal, axis)
        if len(corners) > 20 or len(corners) < 3 or any(self.entry(c) is None for c in corners):
            return self.report("POCKET INPUT ERROR")

        def onto_bottom(p):
            e = f(d - dot(normal, p))
            return p if e == 0.0 else add(p, scale(f(e / k), axis))

        boundary_polygon = [onto_bottom(self.entry(c)[1][:3]) for c in corners]
        if not convex(boundary_polygon):
            return self.report("CONCAVE POCKET SHAPE")
        # The loops are laid out across the tool axis (z dropped) and then put onto the bottom.
        polygon = [[p[0], p[1], 0.0] for p in boundary_polygon]
        walls = list(polygon)
        loops = []
        offset_pass, offset_next = 0, True
        if boundary == 0.0:
            offset_pass, offset_next = 1, False
        while True:
            if offset_next:
                moved = offset(polygon, offset_pass, stepover, roughing, finish, self.cutter[0])
                if moved is None:
                    return self.report("POCKET INPUT ERROR")
                polygon, moved = merge(polygon, moved)
                polygon = moved
            offset_next = True
            loops.append(polygon + [polygon[0]])
            offset_pass += 1
            if finished(polygon, stepover):
                break
        clearance = 0.0 if boundary == 0.0 else self.cutter[0] / 2
        if not within_walls(walls, loops, clearance - 0.001):
            return self.report("CUTTER TOO LARGE FOR POCKET ")
        loops = [[onto_bottom(p) for p in loop] for loop in loops]
        write_feed = lambda value: self.write(Record(2, 39, 0, words_of_real(value)))
        write_feed(plunge_feed)
        self.motion_record([loops[-1][0]])
        if len(loops) == 1 and plunge_feed != finish_feed:
            write_feed(finish_feed)
        if len(loops) >= 2 and plunge_feed != rough_feed:
            write_feed(rough_feed)
        for number_ in range(len(loops), 0, -1):
            if number_ == 1 and len(loops) >= 2 and rough_feed != finish_feed:
                write_feed(finish_feed)
            self.motion_record(loops[number_ - 1])

    # -- BMILL --

    def ball_mill(self, args):
        side = args[0].code if args[0].kind == "minor" else None
        if side not in (MINOR["LFT"], MINOR["RGT"], MINOR["ON"]):
            self.report("BMILL SYNTAX ERROR")
            return False
        r_add = 0.0 if side == MINOR["ON"] else f(self.cutter[0] / 2.0)
        i = 1
        while i + 1 < len(args) and args[i].kind == "number":
            a, b = f(args[i].value + r_add), args[i + 1].value
            r_add = 0.0
            self.bmill_record(98, [a, b, 1.0])
            i += 2
        if self.transform_active:
            self.bmill_record(50, self.transform[0] + self.transform[1])
        r = Record(2, 68, 0, [51, 6])
        for v in self.ps_normal + [self.ps_distance]:
            r.add_real(v)
        r.words += [self.ps_modifier, words_of_real(self.ds_thick)[0]]
        self.write(r)
        self.bmill_record(52, self.cutter)
        start = self.canon[args[i].text][1][:3]
        current = start
        axis, sign = 0, 0.0
        previous = None
        for a in args[i + 1:]:
            if a.kind == "minor":
                if previous is None:  # an axis word before the first element
                    self.report("BMILL SYNTAX ERROR")
                    return False
                axis, sign = SELECTORS[a.text]
                continue
            element = self.canon[a.text]
            if previous is not None:
                corner = self.corner(previous, element, axis, sign)
                if corner is None or not self.element_record(previous, current, corner, side):
                    self.report("BMILL SYNTAX ERROR")
                    return False
                current = corner
            previous = element
        if previous is None or not self.element_record(previous, current, start, side):
            self.report("BMILL SYNTAX ERROR")
            return False
        self.bmill_record(96, [])
        return True

    def bmill_record(self, kind, values):
        r = Record(2, 68, 0, [kind, 1 + len(values)])
        for v in values:
            r.add_real(v)
        self.write(r)

    def corner(self, first, second, axis, sign):
        if first[0] == LINE and second[0] == LINE:
            found = line_line(first[1], second[1])
            if found is None:
                self.report("IMPOSSIBLE GEOMETRY ")
            return found
        if first[0] == CIRCLE and second[0] == CIRCLE:
            found = circle_circle(first[1], second[1])
        elif first[0] == CIRCLE:
            found = circle_line(first[1], second[1])
        else:
            found = circle_line(second[1], first[1])
        if found is None:
            self.report("IMPOSSIBLE GEOMETRY ")
            return None
        k1, k2 = found
        chosen = k2 if axis and f(k2[axis - 1] * sign) > f(k1[axis - 1] * sign) else k1
        fields = lambda p: "".join(real_field(v, 10) for v in p)
        self.console += [" BMILL2:     END2 = " + fields(k1), " BMILL2:    FORWD = " + fields(k2),
                         " BMILL2: IX,THICK = " + int_field(axis, 10) + real_field(sign, 10),
                         " BMILL2:     END2 = " + fields(chosen)]
        return chosen

    def element_record(self, element, p, e, side):
        def side_of(w):
            return -w[2] if side == MINOR["LFT"] else w[2]

        values = element[1]
        if element[0] == LINE:
            a, b, c, d = values
            along = unit([f(e[0] - p[0]), f(e[1] - p[1]), 0.0])
            if along is None:
                return False
            w = unit(cross(along, [a, b, c]))
            if w is None:
                return False
            t = [f(-b), a, 0.0]
            self.bmill_record(1, [a, b, d, f(0.0 - dot(p, t)), f(0.0 - dot(e, t)), side_of(w)])
            return True
        centre, radius = values[:3], values[6]
        from_centre = sub(p, centre)
        a1 = polar_angle(from_centre[0], from_centre[1])
        a2 = polar_angle(f(e[0] - centre[0]), f(e[1] - centre[1]))
        q = [sinf(a1), f(-cosf(a1)), 0.0]
        if a2 > a1:
            q = scale(-1.0, q)
        w = unit(cross(q, from_centre))
        if w is None:
            return False
        self.bmill_record(2, [centre[0], centre[1], radius, a1, a2, side_of(w)])
        return True

    # -- the copy statement --

    def copy(self, args):
        if args[0].kind != "number" or args[1].kind != "number":
            return self.report("COPY SYNTAX ERROR ")
        index, count = args[0].value, args[1].value
        r = Record(1, 10, 0)
        r.add_real(index)
        r.add_real(count)
        step = None
        if len(args) > 2:
            if args[2].kind == "minor":  # in place: Section 1 defines it under a generated name
                define(self.canon, "MAT", "a0", args[2:])
                values = self.canon.pop("a0")[1]
            else:
                values = self.canon[args[2].text][1]
            for v in values:
                r.add_real(v)
            step = (values[0:3] + values[4:7] + values[8:11], [values[3], values[7], values[11]])
        self.write(r)
        wanted = math.trunc(index)
        block = None
        for at, old in enumerate(self.records):
            if old.type == 1 and old.subtype == 11 and old.words[0] == 30 and math.trunc(old.real(2)) == wanted:
                block = [old]
                for later in self.records[at + 1:]:
                    block.append(later)
                    if later.type == 1 and ((later.subtype == 11 and later.words[0] == 29 and
                                             math.trunc(later.real(2)) == wanted) or
                                            (later.subtype == 10 and math.trunc(later.real(1)) == wanted)):
                        break
                break
        if block is None:
            return self.report("COPY INDEX NOT FOUND")
        copies = max(1, math.trunc(count))
        moving = step
        for _ in range(copies):
            for old in block:
                new = Record(old.type, old.subtype, 0, old.words)
                if moving is not None and old.type == 3:
                    centre = xf_apply(moving, old.reals()[0:3])
                    axis = mat_apply(moving[0], old.reals()[3:6])
                    new.words = sum((words_of_real(v) for v in centre + axis), []) + old.words[12:]
                elif moving is not None and old.type == 5:
                    values = old.reals()
                    new.words = []
                    for p in range(len(values) // 3):
                        new.words += sum((words_of_real(v) for v in xf_apply(moving, values[3 * p:3 * p + 3])), [])
                self.write(new, old.isn)
            if moving is not None:
                moving = xf_compose(moving, step)


SELECTORS = {"XL": (1, 1.0), "XS": (1, -1.0), "YL": (2, 1.0), "YS": (2, -1.0), "ZL": (3, 1.0), "ZS": (3, -1.0)}


# ---- pocket polygons: corners P1 .. Pn, the wrap-around taken by index ----


def convex(polygon):
    n = len(polygon)
    padded = [polygon[n - 2], polygon[n - 1]] + polygon + [polygon[0]]

    def turn(i):  # the triple starting at padded entry i, counted from 1
        return unit(cross(sub(padded[i], padded[i - 1]), sub(padded[i + 1], padded[i])))

    reference = turn(2)
    if reference is None:
        return False
    for i in range(1, n + 2):
        normal = turn(i)
        if normal is None or not length(sub(normal, reference)) < f(5.0e-5):
            return False
    return True


def within_walls(walls, loops, clearance):
    """Every loop corner at least clearance inside every wall, measured in double precision."""
    n = len(walls)
    turn = sum((walls[i][0] - walls[i - 1][0]) * (walls[(i + 1) % n][1] - walls[i][1]) -
               (walls[i][1] - walls[i - 1][1]) * (walls[(i + 1) % n][0] - walls[i][0]) for i in range(n))
    for i in range(n):
        a, b = walls[i], walls[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        inward = (-ey, ex) if turn > 0 else (ey, -ex)
        size = math.hypot(ex, ey)
        for loop in loops:
            for p in loop:
                if ((p[0] - a[0]) * inward[0] + (p[1] - a[1]) * inward[1]) / size < clearance:
                    return False
    return True


def offset(polygon, offset_pass, stepover, roughing, finish, diameter):
    n = len(polygon)
    out = []
    for k in range(n):
        p = polygon[k]
        a = unit(sub(polygon[k - 1], p))
        b = unit(sub(polygon[(k + 1) % n], p))
        if a is None or b is None:
            return None
        s = unit(add(a, b))
        if s is None:
            return None
        c = length(cross(a, s))
        if not c > 0.0:
            return None
        if offset_pass == 0:
            distance = f(diameter / f(2.0 * c))
        elif offset_pass == 1:
            distance = f(finish / c)
        else:
            distance = min(f(roughing / c), f(stepover / c))
        out.append(add(p, scale(distance, s)))
    return out


def merge(before, after):
    before, after = list(before), list(after)
    while len(after) > 2:
        n = len(after)
        for j in range(n):
            start, end = (n - 1, 0) if j == 0 else (j - 1, j)
            if dot(sub(after[end], after[start]), sub(before[end], before[start])) <= 0.0:
                for polygon in (before, after):
                    polygon[start] = scale(0.5, add(polygon[start], polygon[end]))
                    del polygon[end]
                break
        else:
            break
    return before, after


def finished(polygon, stepover):
    n = len(polygon)
    if n <= 2:
        return True
    width = f(2.0 * stepover)
    tried = False
    for i in range(n - 1):
        along = unit(sub(polygon[i + 1], polygon[i]))
        if along is None:
            continue
        tried = True
        narrow = True
        for j in range(n):
            if j in (i, i + 1):
                continue
            towards = sub(polygon[j], polygon[i])
            u = unit(towards)
            if u is None:
                continue
            if not f(length(cross(along, u)) * length(towards)) <= width:
                narrow = False
                break
        if narrow:
            return True
    return not tried


# ---- the kernel's intersections ----


def line_line(l1, l2):
    w = cross([l1[0], l1[1], f(-l1[3])], [l2[0], l2[1], f(-l2[3])])
    if not abs(w[2]) > f(5.0e-5):
        return None
    return [f(w[0] / w[2]), f(w[1] / w[2]), 0.0]


def circle_line(c, l):
    a, b, d, r = l[0], l[1], l[3], c[6]
    n = l[:3]
    centre = c[:3]
    e = f(d - dot(n, [centre[0], centre[1], 0.0]))
    disc = f(f(r * r) - f(e * e))
    if not disc >= f(-5.0e-6):
        return None
    h = f(math.sqrt(disc)) if disc > 0.0 else 0.0
    foot = add(centre, scale(e, n))
    along = scale(h, [b, f(-a), 0.0])
    return add(foot, along), sub(foot, along)


def circle_circle(c1, c2):
    between = sub(c2[:3], c1[:3])
    between[2] = 0.0
    dist = length(between)
    m = f(f(f(f(c1[6] * c1[6]) - f(c2[6] * c2[6])) + f(dist * dist)) / f(2.0 * dist))
    u = unit(between)
    on_radical = add(c1[:3], scale(m, u))
    return circle_line(c1, u + [dot(u, on_radical)])


# ---- the two transcripts ----


def statements(lines):
    """(ISN, physical lines, statement text) of the source; a line ending in "&" goes on."""
    result, pending = [], []
    for line in lines:
        pending.append(line)
        if line.rstrip().endswith("&"):
            continue
        text = "".join(piece.rstrip()[:-1].rstrip() for piece in pending[:-1]) + pending[-1]
        result.append((len(result) + 1, pending, text))
        pending = []
    return result


def section1(source_name, lines):
    banner = [" " * 20 + "=" * 40, " " * 31 + "V O R L   Section 1", " " * 32 + "Version 3, Mod 05", "",
              " " * 20 + "=" * 40, "", " " * 27 + "Date: 09-Sep-01",
              " " * 20 + "Source File: " + source_name.ljust(32), ""]
    listing_lines = []
    for isn, physical, _ in statements(lines):
        listing_lines.append(" %4d %s" % (isn, physical[0]))
        listing_lines += [" " * 6 + line for line in physical[1:]]
    return banner + listing_lines + ["", " ****   0 ERRORS ****"] + times()


def times():
    return ["", " Started: 01:46:40.00", " Ended:   01:46:40.00", " " * 10 + "-" * 11, " Elapsed: 00:00:00.00",
            "", "Return code 0", "[exit 0]"]


def section2(stem, lines):
    canon = {}
    run = Run(canon)
    for isn, _, line in statements(lines):
        run.isn = isn
        word, _, rest = line.partition("/")
        if word == "REM":
            continue  # a remark leaves no trace in the CL data file
        if word in DEFINITIONS:
            name, _, values = rest.partition("=")
            define(canon, word, name, arguments(values))
            continue
        run.execute(word, [] if word in TEXT else arguments(rest), line)
    banner = [" " * 20 + "=" * 40, " " * 31 + "V O R L   Section 2", " " * 28 + "Version 3,  Modification 05", "",
              " " * 20 + "=" * 40, "", " " * 28 + "Date: 09-Sep-01",
              " " * 20 + "CL Data File: " + (stem + ".CLF").ljust(32), ""]
    return banner + run.console + times(), dump(run.records)


def write_case(case_dir):
    sources = [name for name in os.listdir(case_dir) if name.endswith(".src")]
    assert len(sources) == 1, sources
    source_name = sources[0]
    stem = source_name[:-4]
    lines = open(os.path.join(case_dir, source_name)).read().splitlines()
    transcript, records = section2(stem, lines)
    with open(os.path.join(case_dir, "expected.out"), "w") as out:
        out.write("\n".join(section1(source_name, lines) + transcript) + "\n")
    with open(os.path.join(case_dir, "expected.%s.CLF.txt" % stem), "w") as out:
        out.write("\n".join(records) + "\n")


if __name__ == "__main__":
    for case in sys.argv[1:]:
        write_case(case)
