#!/usr/bin/python3
"""Shows that the DXF judges fail what is wrong and pass what is right.

judge_self_test.py

Writes a small drawing with ezdxf and, in the documented file formats, canon and CL data files
made here by hand: a correct canon of the drawing and a correct profile around its square, each
then spoilt in one way. check_canon.py and check_profile.py must answer 1 for every spoilt one
and 0 for the correct ones. Exit 0 when every answer is as expected, 1 otherwise (also when
ezdxf or numpy is missing).
"""
import math
import os
import struct
import sys
import tempfile
import contextlib
import io

HERE = os.path.dirname(os.path.abspath(__file__))

try:
    import ezdxf
    import numpy  # noqa: F401  (the profile judge needs it)
except ImportError as missing:
    print(f"{missing.name} is missing (Debian packages python3-ezdxf, python3-numpy):"
          " the judges cannot be tried")
    sys.exit(1)

sys.path.insert(0, HERE)
import check_canon  # noqa: E402
import check_profile  # noqa: E402

JUDGES = {"check_canon.py": check_canon, "check_profile.py": check_profile}

# The square of 40 about the origin, cut outside by a cutter of 10.
HALF, RADIUS = 20.0, 5.0


def framed(payload):
    return struct.pack("<I", len(payload)) + payload + struct.pack("<I", len(payload))


def name(letter, number):
    return (ord(letter) + 128) * 256 + number


def write_canon(path, entries):
    """entries: (letter, number, type code, [REALs])."""
    words = []
    for letter, number, code, values in entries:
        words += [name(letter, number), code * 256 + 2 + 2 * len(values)]
        for v in values:
            words += struct.unpack("<HH", struct.pack("<f", v))
    words.append(0)
    with open(path, "wb") as f:
        f.write(framed(struct.pack(f"<{len(words) + 1}H", len(words), *words)))


def write_cl(path, positions, circles=()):
    """The tool positions as the profile writes them: the FROM point, then GOTO records of at most
    85 points (continued with subtype 6); a circle record stands before the position of each index
    in `circles`; the end record last."""
    records = []

    def record(kind, subtype, data_words):
        records.append([len(data_words) + 5, len(records) + 1, kind, subtype, 1] + data_words)

    def point_words(points):
        out = []
        for p in points:
            out += struct.unpack("<6H", struct.pack("<3f", *p))
        return out

    record(5, 3, point_words(positions[:1]))
    run, subtype = [], 5
    for k, p in enumerate(positions[1:], 1):
        if k in circles:
            if run:
                record(5, subtype, point_words(run))
                run, subtype = [], 5
            record(3, 0, list(struct.unpack("<14H", struct.pack("<7f", *circles[k]))))
        run.append(p)
        if len(run) == 85:
            record(5, subtype, point_words(run))
            run, subtype = [], 6
    if run:
        record(5, subtype, point_words(run))
    record(2, 35, [])
    with open(path, "wb") as f:
        for r in records:
            f.write(framed(struct.pack(f"<{len(r)}H", *r)))


def quarter(cx, cy, a, b, steps):
    """Points of an arc of the cutter radius about (cx, cy) from angle a to b (degrees), both
    ends included."""
    return [(cx + RADIUS * math.cos(math.radians(a + (b - a) * k / steps)),
             cy + RADIUS * math.sin(math.radians(a + (b - a) * k / steps))) for k in range(steps + 1)]


def square_contour(steps=60):
    """The tool centre around the square clockwise (the tool on its left): from the middle of the
    bottom edge, each corner rolled round at the cutter radius in `steps` chords (60 sag less
    than 0.0005), back to the start."""
    h = HALF
    path = [(0.0, -h - RADIUS)]
    path += quarter(-h, -h, 270, 180, steps)
    path += quarter(-h, h, 180, 90, steps)
    path += quarter(h, h, 90, 0, steps)
    path += quarter(h, -h, 0, -90, steps)
    path.append((0.0, -h - RADIUS))
    return path


def ell_contour(steps=60):
    """Outside an L of two arms (the square less its top right quarter), clockwise: the corner
    at (0, 0) turns inwards, where the tool touches both edges at (5, 5) and cannot reach the
    corner itself."""
    h, r = HALF, RADIUS
    path = [(0.0, -h - r)]
    path += quarter(-h, -h, 270, 180, steps)
    path += quarter(-h, h, 180, 90, steps)
    path += quarter(0.0, h, 90, 0, steps)
    path.append((r, r))
    path += quarter(h, 0.0, 90, 0, steps)
    path += quarter(h, -h, 0, -90, steps)
    path.append((0.0, -h - r))
    return path


def with_approach(contour, z=0.0, start=(0.0, -HALF - 20.0)):
    """FROM 10 above the approach point, down to the depth, the contour, back to the approach
    point and up again."""
    out = [(start[0], start[1], z + 10.0), (start[0], start[1], z)]
    out += [(x, y, z) for x, y in contour]
    return out + [(start[0], start[1], z), (start[0], start[1], z + 10.0)]


def corner_circles(contour):
    """A circle record before each corner's chords, as contouring along a circle writes them."""
    circles = {}
    for k, (x, y) in enumerate(contour):
        corner = (math.copysign(HALF, x), math.copysign(HALF, y))
        if abs(abs(x) - HALF) > 1e-9 and abs(abs(y) - HALF) > 1e-9:
            if not any(abs(c[0] - corner[0]) < 1e-9 and abs(c[1] - corner[1]) < 1e-9 for c in circles.values()):
                circles[k + 2] = (corner[0], corner[1], 0.0, 0.0, 0.0, 1.0, RADIUS)
    return circles


def spline_entry(points, start, end):
    """A canon spline of two points: x, y, tx, ty, h each (h 0.0 for the last)."""
    (x1, y1), (x2, y2) = points
    return [x1, y1, start[0], start[1], math.hypot(x2 - x1, y2 - y1), x2, y2, end[0], end[1], 0.0]


def drawings(work):
    h = HALF
    corners = [(h, -h), (-h, -h), (-h, h), (h, h)]
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for p, q in zip(corners, corners[1:] + corners[:1]):
        msp.add_line(p, q, dxfattribs={"layer": "OUTLINE"})
    msp.add_circle((0, 0), 8, dxfattribs={"layer": "HOLES"})
    msp.add_arc((30, 30), 5, 0, 90, dxfattribs={"layer": "HOLES"})
    msp.add_point((0, -10), dxfattribs={"layer": "MARKS"})
    spline = msp.add_spline([(-10, 30), (0, 35), (10, 30)], dxfattribs={"layer": "SKETCH"})
    spline.dxf.start_tangent = (1, 1, 0)
    # Seen from below (a mirrored arc): about (-10, 0) from (-15, 0) to (-10, 5) seen from above.
    msp.add_arc((10, 0), 5, 0, 90, dxfattribs={"layer": "HOLES", "extrusion": (0, 0, -1)})
    # Off the XY plane: not imported, so not in the canon.
    msp.add_line((0, 0, 0), (10, 10, 5), dxfattribs={"layer": "SKETCH"})
    doc.saveas(os.path.join(work, "square.dxf"))
    # The same square, its bottom edge a two-point SPLINE from (20, -20) to (-20, -20).
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for p, q in zip(corners[1:], corners[2:] + corners[:1]):
        msp.add_line(p, q, dxfattribs={"layer": "OUTLINE"})
    bottom = msp.add_spline(corners[:2], dxfattribs={"layer": "OUTLINE"})
    bottom.dxf.start_tangent = (-1, 0, 0)
    bottom.dxf.end_tangent = (-1, 0, 0)
    doc.saveas(os.path.join(work, "splined.dxf"))
    doc = ezdxf.new("R2010")
    ell = [(h, -h), (h, 0), (0, 0), (0, h), (-h, h), (-h, -h)]
    for p, q in zip(ell, ell[1:] + ell[:1]):
        doc.modelspace().add_line(p, q, dxfattribs={"layer": "OUTLINE"})
    doc.saveas(os.path.join(work, "ell.dxf"))
    # A spline of 40 fit points on a half circle of 50: more than the canon holds.
    doc = ezdxf.new("R2010")
    doc.modelspace().add_spline(half_circle(40), dxfattribs={"layer": "SKETCH"})
    doc.saveas(os.path.join(work, "long.dxf"))


def half_circle(n, radius=50.0):
    return [(radius * math.cos(math.pi * k / (n - 1)), radius * math.sin(math.pi * k / (n - 1)))
            for k in range(n)]


def reduced_canon(points):
    """A canon spline through these points, its tangents those of the circle about the origin."""
    values = []
    for k, (x, y) in enumerate(points):
        r = math.hypot(x, y)
        h = math.dist(points[k], points[k + 1]) if k + 1 < len(points) else 0.0
        values += [x, y, -y / r, x / r, h]
    return [("S", 1, 5, values)]


def canon_of_square():
    """The canon an import of square.dxf should give, with helpers a profile may add."""
    h = HALF
    root = 1 / math.sqrt(2)
    # The spline's inner tangent need only be stored; the judge compares points and end tangents.
    s = [-10, 30, root, root, math.hypot(10, 5), 0, 35, 1, 0, math.hypot(10, 5), 10, 30, root, -root, 0]
    return [
        ("P", 1, 0, [h, -h, 0]), ("P", 2, 0, [-h, -h, 0]), ("P", 3, 0, [-h, h, 0]), ("P", 4, 0, [h, h, 0]),
        ("L", 1, 1, [0, 1, 0, -h]), ("L", 2, 1, [-1, 0, 0, h]), ("L", 3, 1, [0, -1, 0, -h]),
        ("L", 4, 1, [1, 0, 0, h]),
        ("C", 1, 2, [0, 0, 0, 0, 0, 1, 8]), ("C", 2, 2, [30, 30, 0, 0, 0, 1, 5]),
        ("P", 5, 0, [35, 30, 0]), ("P", 6, 0, [30, 35, 0]), ("P", 7, 0, [0, -10, 0]),
        ("C", 4, 2, [-10, 0, 0, 0, 0, -1, 5]), ("P", 10, 0, [-15, 0, 0]), ("P", 11, 0, [-10, 5, 0]),
        ("S", 1, 5, s),
        # Helpers of a profile: a helper line, the FROM point and the part surface given in place.
        ("L", 9, 1, [1, 0, 0, 0]), ("a", 0, 0, [0, -40, 10]), ("b", 0, 1, [0, 0, 1, 0]),
    ]


def spoilt(entries, label, index, delta):
    """The canon with value `index` of entry `label` moved by delta (None: the entry removed)."""
    out = []
    for letter, number, code, values in entries:
        if f"{letter}{number}" == label:
            if delta is None:
                continue
            values = list(values)
            values[index] += delta
        out.append((letter, number, code, values))
    return out


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="vorl-dxfjudge.") as work:
        drawings(work)
        square = os.path.join(work, "square.dxf")
        canon = canon_of_square()

        def run(tool, args, expect, what):
            nonlocal failures
            # In this process: ezdxf is loaded once for all the runs.
            said = io.StringIO()
            sys.argv = [tool] + args
            with contextlib.redirect_stdout(said):
                status = JUDGES[tool].main()
            verdict = "ok" if status == expect else "WRONG"
            print(f"{verdict:5} {tool} {what}: exit {status}, expected {expect}")
            failures += status != expect
            # JUDGE_VERBOSE=1 shows what each judge said.
            if status != expect or os.environ.get("JUDGE_VERBOSE"):
                print("      " + said.getvalue().strip().replace("\n", "\n      "))

        canon_cases = [
            ("the drawing's own canon, with helpers", canon, 0),
            ("a point 5.0E-6 off", spoilt(canon, "P3", 0, 5e-6), 0),
            ("a circle radius 1.0E-4 too large", spoilt(canon, "C1", 6, 1e-4), 1),
            ("an arc's circle centre 1.0E-4 off", spoilt(canon, "C2", 1, 1e-4), 1),
            ("a corner point missing", spoilt(canon, "P3", 0, None), 1),
            ("an arc end point missing", spoilt(canon, "P6", 0, None), 1),
            ("a mirrored arc's end point missing", spoilt(canon, "P11", 0, None), 1),
            ("a mirrored arc's circle about (10, 0)", spoilt(canon, "C4", 0, 20), 1),
            ("the POINT missing", spoilt(canon, "P7", 0, None), 1),
            ("a line 1.0E-4 off its end points", spoilt(canon, "L2", 3, 1e-4), 1),
            ("a line missing", spoilt(canon, "L4", 0, None), 1),
            ("a point the drawing does not have", canon + [("P", 8, 0, [50, 50, 0])], 1),
            ("a circle the drawing does not have", canon + [("C", 3, 2, [0, 0, 0, 0, 0, 1, 9])], 1),
            ("a spline point 1.0E-4 off", spoilt(canon, "S1", 6, 1e-4), 1),
            ("a spline start tangent turned", spoilt(canon, "S1", 3, 0.01), 1),
            ("the spline missing", spoilt(canon, "S1", 0, None), 1),
            ("the line off the XY plane imported", canon + [("P", 8, 0, [0, 0, 0]), ("P", 9, 0, [10, 10, 5]),
                                                             ("L", 10, 1, [0.7071068, -0.7071068, 0, 0])], 1),
        ]
        for k, (what, entries, expect) in enumerate(canon_cases):
            path = os.path.join(work, f"canon{k}.CAN")
            write_canon(path, entries)
            run("check_canon.py", [square, path], expect, what)
        long_drawing = os.path.join(work, "long.dxf")
        bumped = half_circle(25)
        bumped[12] = (bumped[12][0], bumped[12][1] + 0.01)
        long_cases = [
            ("40 points reduced to 25 on the curve", reduced_canon(half_circle(25)), 0),
            ("40 points reduced to 25, one 0.01 off the curve", reduced_canon(bumped), 1),
            ("40 points reduced to 24", reduced_canon(half_circle(24)), 1),
        ]
        for k, (what, entries, expect) in enumerate(long_cases):
            path = os.path.join(work, f"long{k}.CAN")
            write_canon(path, entries)
            run("check_canon.py", [long_drawing, path], expect, what)
        run("check_canon.py", [square, os.path.join(work, "canon0.CAN"), "--letters", "P=P,L=L,C=C,S=S"], 0,
            "names of the letters asked for")
        run("check_canon.py", [square, os.path.join(work, "canon0.CAN"), "--letters", "P=A"], 1,
            "points named P, A asked for")
        damaged = os.path.join(work, "damaged.CAN")
        with open(os.path.join(work, "canon0.CAN"), "rb") as f:
            data = f.read()
        with open(damaged, "wb") as f:
            f.write(data[:-2])
        run("check_canon.py", [square, damaged], 2, "a canon file cut short")

        contour = square_contour()
        bottom_mid = 1  # index of (-20, -25) in the contour; the move before it runs along the edge
        closer = contour[:bottom_mid] + [(-10.0, -HALF - RADIUS + 0.01)] + contour[bottom_mid:]
        near_ok = contour[:bottom_mid] + [(-10.0, -HALF - RADIUS + 0.0008)] + contour[bottom_mid:]
        # The corner at (-20, 20) left out: the path cuts straight across it.
        first = next(k for k, p in enumerate(contour)
                     if abs(p[0] + HALF + RADIUS) < 1e-9 and abs(p[1] - HALF) < 1e-9)
        gap = contour[:first + 1] + contour[first + 60:]
        back_and_forth = [(0.0, -25.0), (-20.0, -25.0), (20.0, -25.0), (0.0, -25.0)]
        open_path = contour[:-1] + [(0.01, -HALF - RADIUS)]
        profile_cases = [
            ("the square's contour", with_approach(contour), "outside", 0, 0),
            ("a position 0.0008 near", with_approach(near_ok), "outside", 0, 0),
            ("the contour at depth -5", with_approach(contour, -5.0), "outside", -5, 0),
            ("a position 0.01 too near", with_approach(closer), "outside", 0, 1),
            ("a corner left out", with_approach(gap), "outside", 0, 1),
            ("corners in 4 chords each", with_approach(square_contour(4)), "outside", 0, 1),
            # Chords of a corner sag 0.0017 in 30 to a quarter, 0.0032 in 22: within the chord
            # tolerance of 0.00225 and beyond it.
            ("corners in 30 chords each", with_approach(square_contour(30)), "outside", 0, 0),
            ("corners in 22 chords each", with_approach(square_contour(22)), "outside", 0, 1),
            ("judged for the inside", with_approach(contour), "inside", 0, 1),
            ("one edge only, there and back", with_approach(back_and_forth), "outside", 0, 1),
            ("a path ending 0.01 short", with_approach(open_path), "outside", 0, 1),
            ("the contour at depth 0 judged for -5", with_approach(contour), "outside", -5, 1),
        ]
        canon_path = os.path.join(work, "canon0.CAN")
        # The square contour runs clockwise: climb milling outside.
        for k, (what, positions, options, expect) in enumerate([
                ("clockwise, judged for conventional milling", contour, ["--direction", "conventional"], 1),
                ("counter-clockwise, judged for climb milling", contour[::-1], [], 1),
                ("counter-clockwise, judged for conventional milling", contour[::-1],
                 ["--direction", "conventional"], 0)]):
            path = os.path.join(work, f"direction{k}.CLF")
            write_cl(path, with_approach(positions))
            run("check_profile.py", [square, "OUTLINE", canon_path, path, "--cutter", "10"] + options,
                expect, what)
        for k, (what, positions, side, depth, expect) in enumerate(profile_cases):
            path = os.path.join(work, f"path{k}.CLF")
            write_cl(path, positions, corner_circles([p[:2] for p in positions[2:-2]]))
            run("check_profile.py", [square, "OUTLINE", canon_path, path, "--cutter", "10",
                                     "--side", side, "--depth", str(depth)], expect, what)
        approach_cases = [
            ("FROM at the start given", with_approach(contour), ["--start", "0,-40"], 0),
            ("FROM at the start and clearance given", with_approach(contour),
             ["--start", "0,-40", "--clearance", "10"], 0),
            ("FROM 1 off the start given", with_approach(contour), ["--start", "0,-41"], 1),
            ("FROM 2 below the clearance", with_approach(contour), ["--clearance", "12"], 1),
            ("a plunge 3 from the edge", with_approach(contour, start=(0.0, -HALF - 3.0)), [], 1),
            ("a plunge inside the square", with_approach(contour, start=(0.0, 0.0)), [], 1),
            # From (-40, -10) to (0, -25) the tool crosses the corner at (-20, -17.5).
            ("a move onto the contour across a corner", with_approach(contour, start=(-40.0, -10.0)),
             [], 1),
        ]
        for k, (what, positions, options, expect) in enumerate(approach_cases):
            path = os.path.join(work, f"approach{k}.CLF")
            write_cl(path, positions)
            run("check_profile.py", [square, "OUTLINE", canon_path, path, "--cutter", "10"] + options,
                expect, what)
        # The corner that turns inwards need not be reached, the rest must be cut.
        ell = os.path.join(work, "ell.dxf")
        for k, (what, positions, expect) in enumerate([
                ("round an L, its inward corner out of reach", ell_contour(), 0),
                ("round an L, one arm there and back", [(0.0, -25.0), (-20.0, -25.0), (20.0, -25.0),
                                                        (0.0, -25.0)], 1)]):
            path = os.path.join(work, f"ell{k}.CLF")
            write_cl(path, with_approach(positions))
            run("check_profile.py", [ell, "OUTLINE", canon_path, path, "--cutter", "10"], expect, what)
        # One position lifted off the depth.
        lifted = with_approach(contour)
        lifted[40] = (lifted[40][0], lifted[40][1], 0.01)
        path = os.path.join(work, "lifted.CLF")
        write_cl(path, lifted)
        run("check_profile.py", [square, "OUTLINE", canon_path, path, "--cutter", "10"], 1,
            "a position 0.01 above the depth")

        # The bottom edge as a spline: cut by the canon's curve, straight with tangents along
        # the edge, bowed 10 a = 0.1 from it when the tangents lean by a = 0.01 to either side.
        splined = os.path.join(work, "splined.dxf")
        bottom = [(HALF, -HALF), (-HALF, -HALF)]
        path = os.path.join(work, "splined.CLF")
        write_cl(path, with_approach(contour))

        def against_spline_edges(path, cases):
            for what, start, end, expect in cases:
                spline_canon = os.path.join(work, f"spline{expect}.CAN")
                write_canon(spline_canon, [("S", 1, 5, spline_entry(bottom, start, end))])
                run("check_profile.py", [splined, "OUTLINE", spline_canon, path, "--cutter", "10"],
                    expect, what)

        against_spline_edges(path, (("a straight spline edge", (-1, 0), (-1, 0), 0),
                                    ("a bowed spline edge", (-1, -0.01), (-1, 0.01), 1)))
        run("check_profile.py", [splined, "OUTLINE", canon_path, path, "--cutter", "10"], 1,
            "a spline edge with no canon spline")
        # The same edge in one chord between its end positions, each at the radius from the curve
        # (the end tangents lean by 0.01): only the chord itself, 0.1 inside the offset of the
        # bowed edge, tells the path wrong.
        lean = math.degrees(math.atan(0.01))
        offset_x = HALF + RADIUS * 0.01 / math.hypot(1, 0.01)
        offset_y = -HALF - RADIUS / math.hypot(1, 0.01)
        chord = [(offset_x, offset_y), (-offset_x, offset_y)]
        chord += quarter(-HALF, -HALF, 270 - lean, 180, 60)[1:] + quarter(-HALF, HALF, 180, 90, 60)[1:]
        chord += quarter(HALF, HALF, 90, 0, 60)[1:] + quarter(HALF, -HALF, 0, -90 + lean, 60)[1:-1]
        chord.append(chord[0])
        path = os.path.join(work, "chord.CLF")
        write_cl(path, with_approach(chord, start=(offset_x, -HALF - 20.0)))
        against_spline_edges(path, (("one chord along a straight spline edge", (-1, 0), (-1, 0), 0),
                                    ("one chord along a bowed spline edge", (-1, -0.01), (-1, 0.01), 1)))
        # A chord across the corner at (-20, -20), both its ends at the radius from the edges.
        across = [(0.0, -HALF - RADIUS), (-HALF - RADIUS, 0.0)] + quarter(-HALF, HALF, 180, 90, 60)
        across += quarter(HALF, HALF, 90, 0, 60)[1:] + quarter(HALF, -HALF, 0, -90, 60)[1:] + [(0.0, -HALF - RADIUS)]
        path = os.path.join(work, "across.CLF")
        write_cl(path, with_approach(across))
        run("check_profile.py", [square, "OUTLINE", canon_path, path, "--cutter", "10"], 1,
            "a chord across a corner between positions at the radius")
    print("judges: all as expected" if failures == 0 else f"judges: {failures} answers wrong")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
