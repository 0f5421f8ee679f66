"""Expected files of the Section 1 geometry cases, worked out apart from vorlsec1.

The geometry is computed in REAL (IEEE single) arithmetic: every sum, product, quotient and root
is taken in double and rounded once to single, which gives the correctly rounded single result,
in the order of operations that the design gives for each construction and for the vector
library. The statements' listing, tokens and records follow the rules of the source reader, the
lexer and the statement records; the canon print follows its fixed layout, and the canon data
file is shown as vorldump shows it.
"""

import math
import struct

# ---- REAL arithmetic ----


def f(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def add(a, b):
    return [f(x + y) for x, y in zip(a, b)]


def sub(a, b):
    return [f(x - y) for x, y in zip(a, b)]


def scale(s, a):
    return [f(s * x) for x in a]


def dot(a, b):
    s = 0.0
    for x, y in zip(a, b):
        s = f(s + f(x * y))
    return s


def cross(a, b):
    return [f(f(a[1] * b[2]) - f(a[2] * b[1])), f(f(a[2] * b[0]) - f(a[0] * b[2])), f(f(a[0] * b[1]) - f(a[1] * b[0]))]


def length(a):
    return f(math.sqrt(dot(a, a)))


def unit(a):
    """The unit vector, or None when the length is 5.0E-6 or less."""
    n = length(a)
    if not f(n - f(5.0e-6)) > 0.0:
        return None
    return [f(x / n) for x in a]


def cos(t):
    return f(math.cos(t))


def sin(t):
    return f(math.sin(t))


DEGREES = f(0.0174533)  # pi / 180 as a REAL
Z = [0.0, 0.0, 1.0]

POINT, LINE, CIRCLE, VECTOR = 0x0008, 0x010A, 0x0210, 0x0308
SELECTORS = {"XL": (0, 1.0), "XS": (0, -1.0), "YL": (1, 1.0), "YS": (1, -1.0), "ZL": (2, 1.0), "ZS": (2, -1.0)}

def mat_solve(rows, v):
    """m^-1 v by the adjugate: cofactors, transposed, times 1 / the determinant (first column)."""
    m = [x for row in rows for x in row]
    (m11, m12, m13, m21, m22, m23, m31, m32, m33) = m
    det = f(f(f(f(f(m22 * m33) - f(m23 * m32)) * m11) - f(f(f(m33 * m12) - f(m32 * m13)) * m21))
            + f(f(f(m23 * m12) - f(m22 * m13)) * m31))
    assert det != 0.0
    at = lambda i, j: m[(i % 3) * 3 + (j % 3)]
    cof = [[f(f(at(i + 1, j + 1) * at(i + 2, j + 2)) - f(at(i + 1, j + 2) * at(i + 2, j + 1))) for j in range(3)]
           for i in range(3)]
    s = f(1.0 / det)
    inverse = [[f(s * cof[j][i]) for j in range(3)] for i in range(3)]
    return [dot(row, v) for row in inverse]


# ---- kernel ----


def line_line(l1, l2):
    u = [l1[0], l1[1], -l1[3]]
    v = [l2[0], l2[1], -l2[3]]
    w = cross(u, v)
    assert abs(w[2]) > f(5.0e-5), "parallel"
    return [f(w[0] / w[2]), f(w[1] / w[2]), 0.0]


def circle_line(c, l):
    """The first and second candidates: the foot of the centre plus and minus the half chord
    along (b, -a, 0)."""
    n = l[0:3]
    centre = c[0:3]
    e = f(l[3] - dot(n, [centre[0], centre[1], 0.0]))
    disc = f(f(c[6] * c[6]) - f(e * e))
    assert disc >= f(-5.0e-6), "misses"
    h = f(math.sqrt(disc)) if disc > 0.0 else 0.0
    foot = add(centre, scale(e, n))
    along = scale(h, [l[1], -l[0], 0.0])
    return add(foot, along), sub(foot, along)


def circle_circle(c1, c2):
    between = sub(c2[0:3], c1[0:3])
    between[2] = 0.0
    dist = length(between)
    r1, r2 = c1[6], c2[6]
    m = f(f(f(f(r1 * r1) - f(r2 * r2)) + f(dist * dist)) / f(2.0 * dist))
    u = unit(between)
    on_radical = add(c1[0:3], scale(m, u))
    return circle_line(c1, u + [dot(u, on_radical)])


def nearest_on_circle(p, c):
    towards = unit([f(p[0] - c[0]), f(p[1] - c[1]), 0.0])
    n = [-towards[1], towards[0], 0.0]
    q1, q2 = circle_line(c, n + [dot(n, [c[0], c[1], 0.0])])
    return q2 if length(sub(q2, p)) < length(sub(q1, p)) else q1


def prefer(selector, first, second):
    """Rule A: the first when its coordinate times the sign is the greater, else the second."""
    k, s = SELECTORS[selector]
    return first if f(first[k] * s) > f(second[k] * s) else second


def prefer_b(selector, first, second):
    """Rule B (a circle through two points): the first unless the second is greater (smaller
    for a negative sign); the first on equality."""
    k, s = SELECTORS[selector]
    if s >= 0.0:
        return second if second[k] > first[k] else first
    return second if second[k] < first[k] else first


# ---- the constructions of the definitions ----


def circle(x, y, r):
    return [f(x), f(y), 0.0, 0.0, 0.0, 1.0, f(r)]


def in_xy(centre, r):
    return [centre[0], centre[1], 0.0, 0.0, 0.0, 1.0, r]


def through(n, p):
    return n + [dot(n, p)]


def two_point_line(p1, p2):
    p1 = [p1[0], p1[1], 0.0]
    p2 = [p2[0], p2[1], 0.0]
    return through(unit(cross(Z, sub(p1, p2))), p1)


def angle_line(p, angle, reference=None):
    t = f(f(angle) * DEGREES)
    if reference is not None:
        t = f(t + f(math.atan2(reference[0], -reference[1])))
    return through([-sin(t), cos(t), 0.0], p)


def common_tangent(c1, w1, c2, w2):
    """The tangent of circle c1 (side word w1, None for a point given as a circle of radius 0)
    and circle c2 (side word w2)."""
    a2 = c2[3:6]

    def project(c):
        centre = c[0:3]
        return sub(centre, scale(dot(a2, centre), a2))

    k1, k2 = project(c1), project(c2)
    r1, r2 = c1[6], c2[6]
    between = sub(k2, k1)
    dist = length(between)
    assert abs(f(r2 - r1)) <= dist and not (f(r1 + r2) > dist and w1 != w2)
    ux, uy = f(between[0] / dist), f(between[1] / dist)
    if w1 == w2:
        r1 = -r1
    c = min(max(f(f(r1 + r2) / dist), -1.0), 1.0)
    s = f(math.sqrt(f(1.0 - f(c * c))))
    if w2 != "RGT":
        s = -s
    n = unit([f(f(c * ux) + f(s * uy)), f(f(c * uy) - f(s * ux)), 0.0])
    return n + [f(dot(n, k2) - r2)]


def offset(line, selector, distance):
    k, s = SELECTORS[selector]
    assert line[k] != 0.0
    if f(line[k] * s) < 0.0:
        distance = -distance
    return line[0:3] + [f(line[3] + distance)]


def point_on_circle(c, angle):
    t = f(f(angle) * DEGREES)
    return [f(c[0] + f(c[6] * cos(t))), f(c[1] + f(c[6] * sin(t))), c[2]]


def moved_towards(line, selector, r):
    k, s = SELECTORS[selector]
    assert abs(line[k]) >= f(1.0e-5)
    d = f(line[3] - r) if f(line[k] * s) < 0.0 else f(line[3] + r)
    return line[0:3] + [d]


def circle_through_three(p1, p2, p3):
    def bisector(a, b):
        u = unit([f(b[0] - a[0]), f(b[1] - a[1]), 0.0])
        middle = scale(0.5, add(a, b))
        middle[2] = 0.0
        return u + [dot(u, middle)]

    first, second = bisector(p2, p3), bisector(p1, p2)
    centre = line_line(second, first)
    return in_xy(centre, length([f(p2[0] - centre[0]), f(p2[1] - centre[1]), 0.0]))


def circle_tangent_to_three_lines(lines, selectors):
    oriented = []
    for line, selector in zip(lines, selectors):
        k, s = SELECTORS[selector]
        assert abs(line[k]) >= f(1.0e-6)
        oriented.append([-x for x in line] if f(line[k] * s) < 0.0 else list(line))
    bisectors = []
    for k in range(3):
        a, b = oriented[k], oriented[(k + 1) % 3]
        direction = add(a[0:3], b[0:3])
        m = length(direction)
        if not (f(1.0e-6) <= m <= f(1.99999)):
            continue
        vertex = line_line(a, b)
        n = cross(unit(direction), Z)
        bisectors.append(n + [dot(n, vertex)])
        if len(bisectors) == 2:
            break
    centre = line_line(bisectors[0], bisectors[1])
    radius = f(dot(oriented[0][0:3], centre) - oriented[0][3])
    assert radius > 0.0
    return in_xy(centre, radius)


# ---- listing, records and canon files ----

MAJOR = {"PNT": 512, "LIN": 513, "CIR": 514, "VEC": 515, "PLN": 519, "GTO": 524, "GDL": 525, "FROM": 526,
         "GO": 535, "GLF": 536, "GRT": 537, "GFW": 538, "PRT": 546, "FIN": 547, "PNO": 548, "FED": 551,
         "TLF": 555, "CUTR": 558, "PS": 559, "REM": 574}
MINOR = {"XL": 768, "XS": 769, "YL": 770, "YS": 771, "ZL": 772, "ZS": 773, "INT": 774, "TGT": 775,
         "LFT": 777, "RGT": 778, "ANG": 779, "PERP": 780, "PARL": 781, "UNIT": 785, "XYR": 787,
         "LGE": 792, "SMA": 793, "TO": 799, "CROS": 803, "ADD": 804, "SUB": 805, "MPY": 806,
         "IN": 807, "OUT": 808}
TEXT = {"PNO", "REM"}
DEFINITIONS = {"PNT", "LIN", "CIR", "VEC", "PLN"}
FIRST_GENERATED = 57600  # the name a0


def name_key(name):
    return (ord(name[0]) + 128) * 256 + int(name[1:])


def g9(x):
    return "%.9g" % x


def statement_tokens(word, rest):
    """The tokens and number table of a statement without arithmetic."""
    tokens, values = [MAJOR[word]], []
    rest = rest.replace(" ", "")
    if "=" in rest:
        name, rest = rest.split("=", 1)
        tokens += [name_key(name), 61]
    for k, item in enumerate(i for i in rest.split(",") if i):
        if k:
            tokens.append(44)
        if item in MINOR:
            tokens.append(MINOR[item])
        elif item[0].isalpha():
            tokens.append(name_key(item))
        else:
            values.append(f(float(item)))
            tokens.append(256 + len(values))
    return tokens + [10], values


def entry_lines(name, type_word, values):
    lines = []
    for k in range(0, len(values), 6):
        head = "    " + name.ljust(5) + "%04X " % type_word if k == 0 else " " * 14
        lines.append(head + "".join("%10.5f" % v for v in values[k:k + 6]))
    return lines


def error_line(number, isn, message):
    return " **** ERROR #%3d; ISN # %4d **** %s" % (number, isn, message)


def write_expected(source_name, canon, failed, errors):
    """canon: (name, type word, values) in storage order, with the statement's ISN that stored it;
    failed: ISNs of definitions that fail (their statements become records); errors: ISN to the
    messages its statement prints."""
    stem = source_name.rsplit(".", 1)[0]
    source = open(source_name).read().splitlines()
    listing, pro = [], []
    sequence, generated, count = 0, FIRST_GENERATED, 0
    for isn, line in enumerate(source, start=1):
        assert len(line) <= 72
        listing.append(" %4d %s" % (isn, line))
        word, _, rest = line.partition("/")
        if word == "PRT":
            listing += ["", ""]
            for name, type_word, values, stored_at in canon:
                if stored_at < isn and name[0].isupper():
                    listing += entry_lines(name, type_word, values)
            listing += ["", ""]
        for message in errors.get(isn, []):
            count += 1
            listing.append(error_line(count, isn, message))
        if word == "PRT" or (word in DEFINITIONS and isn not in failed):
            continue
        sequence += 1
        values = []
        if word in TEXT:
            # The raw text with its line feed, two characters a word, the first in the low byte.
            text = (line + "\n").encode()
            if len(text) % 2:
                text += b"\0"
            tokens = [MAJOR[word], 10] + [text[i] | text[i + 1] << 8 for i in range(0, len(text), 2)]
        else:
            tokens, values = statement_tokens(word, rest)
            if word == "GTO" and not rest[0].isalpha():
                # Coordinates in place: defined under the next generated name, which takes their place.
                tokens = [tokens[0], generated, 10]
                generated += 1
        pro.append("record %d: L=%d SEQ=%d ISN=%d NX=%d NR=%d" % (
            sequence, len(tokens) + 2 * len(values) + 4, sequence, isn, len(tokens), len(values)))
        pro.append("  tokens: " + " ".join(str(t) for t in tokens))
        if values:
            pro.append("  values: " + " ".join(g9(v) for v in values))

    banner = [" " * 20 + "=" * 40, " " * 31 + "V O R L   Section 1", " " * 32 + "Version 3, Mod 05", "",
              " " * 20 + "=" * 40, "", " " * 27 + "Date: 09-Sep-01",
              " " * 20 + "Source File: " + source_name.ljust(32), ""]
    ending = ["", " **** %3d ERRORS ****" % count, "", " Started: 01:46:40.00", " Ended:   01:46:40.00",
              " " * 10 + "-" * 11, " Elapsed: 00:00:00.00", "", "Return code 0", "[exit 0]"]
    with open("expected.out", "w") as out:
        out.write("\n".join(banner + listing + ending) + "\n")
    with open("expected.%s.PRO.txt" % stem, "w") as out:
        out.write("\n".join(pro) + "\n")
    with open("expected.%s.CAN.txt" % stem, "w") as out:
        index = 1
        lines = []
        for name, type_word, values, _ in canon:
            lines.append("%d: name %s type 0x%04X values: %s" % (index, name, type_word, " ".join(g9(v) for v in values)))
            index += 2 + 2 * len(values)
        out.write("canon count %d\n" % index + "\n".join(lines) + "\n")
