#!/usr/bin/python3
"""Judges the canon that Section 1 made of an imported drawing against the drawing itself.

check_canon.py [--layer NAME] [--letters P=A,...] [--tol T] DRAWING.dxf CANFILE

The drawing is read with ezdxf (blocks exploded by ezdxf into world coordinates, polylines into
their lines and arcs) and the canon data file is decoded here from its format. Within T
(default 1.0E-5):
  - every end point of a line or segment, every end point of an arc and every POINT is a canon
    point; a canon line (a, b, c, d) passes through both end points of each line (|a x + b y - d|);
  - every circle and arc is a canon circle (centre, radius, axis along z);
  - every spline's fit points (its control points when it has none) are a canon spline's points,
    in order, and its given end tangents are the canon spline's tangents there; a spline of more
    than 25 points is a canon spline of 25 from its first point to its last, each within 1.0E-3
    of the drawing's curve as ezdxf evaluates it;
  - the canon holds no point, circle or spline that the drawing does not: names of lower-case
    letters (made up for geometry given in place) are left alone, and so are extra lines, which
    may be the helper lines of a profile.
With --letters P=A,L=K,... each family named there (points P, lines L, circles C, splines S)
must, when it has no more than 255 items, be named with that letter alone.
Prints one line per mismatch and exits 1, or prints "OK" and exits 0; exit 2 when a file cannot
be read.
"""
import argparse
import math
import sys

import dxfjudge

def judge(items, entries, tol):
    faults = []
    named = [e for e in entries if not e.helper]
    points = [e for e in named if e.kind == 0]
    lines = [e for e in named if e.kind == 1]
    circles = [e for e in named if e.kind == 2]
    splines = [e for e in named if e.kind == 5 and e.values]
    used = set()

    def find_point(p, what):
        for e in points:
            if math.hypot(e.values[0] - p[0], e.values[1] - p[1]) <= tol:
                used.add(id(e))
                return
        faults.append(f"{what}: no canon point at {p[0]:.6f},{p[1]:.6f}")

    def through(e, p):
        a, b, _, d = e.values
        return abs(a * p[0] + b * p[1] - d) <= tol

    for item in items:
        kind, layer, handle = item[:3]
        what = f"{kind} {handle} on {layer}"
        if kind == "point":
            find_point(item[3], what)
        elif kind == "line":
            p, q = item[3], item[4]
            find_point(p, what + " start")
            find_point(q, what + " end")
            if not any(abs(e.values[2]) <= tol and through(e, p) and through(e, q) for e in lines):
                faults.append(f"{what}: no canon line through {p[0]:.6f},{p[1]:.6f} and"
                              f" {q[0]:.6f},{q[1]:.6f}")
        elif kind == "arc":
            centre, r, a, b = item[3:7]
            match = [e for e in circles
                     if math.hypot(e.values[0] - centre[0], e.values[1] - centre[1]) <= tol
                     and abs(e.values[6] - r) <= tol and abs(abs(e.values[5]) - 1.0) <= tol]
            if match:
                used.update(id(e) for e in match)
            else:
                faults.append(f"{what}: no canon circle at {centre[0]:.6f},{centre[1]:.6f}"
                              f" of radius {r:.6f}")
            if b - a < 2 * math.pi - 1e-9:
                find_point(dxfjudge.arc_point(centre, r, a), what + " start")
                find_point(dxfjudge.arc_point(centre, r, b), what + " end")
        elif kind == "spline":
            fit, start, end = item[3:6]
            entry, reverse, off = dxfjudge.canon_spline(splines, item, tol)
            faults += [f"{what}: {line}" for line in off]
            if entry is None:
                faults.append(f"{what}: no canon spline through its {len(fit)} points"
                              f" {fit[0][0]:.6f},{fit[0][1]:.6f} ...")
                continue
            used.add(id(entry))
            stored = entry.spline_points()
            # A reversed spline runs against the drawing's tangents.
            sign = -1.0 if reverse else 1.0
            ends = ((start, stored[-1] if reverse else stored[0], "start"),
                    (end, stored[0] if reverse else stored[-1], "end"))
            for given, at, which in ends:
                if given is None:
                    continue
                want = dxfjudge.unit(given)
                have = (sign * at[2], sign * at[3])
                if math.hypot(have[0] - want[0], have[1] - want[1]) > tol:
                    faults.append(f"{what}: {which} tangent {have[0]:.6f},{have[1]:.6f} in spline"
                                  f" {entry.label}, the drawing's is {want[0]:.6f},{want[1]:.6f}")
            for e in points:
                if any(math.hypot(e.values[0] - p[0], e.values[1] - p[1]) <= tol for p in stored):
                    used.add(id(e))
    for e in points + circles + splines:
        if id(e) not in used:
            faults.append(f"canon {e.label}: {('point', 'line', 'circle', '', '', 'spline')[e.kind]}"
                          f" {' '.join(f'{v:.6f}' for v in e.values[:7])} is not in the drawing")
    return faults


# The families of names by the letter that names them by default.
FAMILIES = {"P": 0, "L": 1, "C": 2, "S": 5}


def judge_letters(entries, letters):
    """With --letters P=A,L=K: a family of no more than 255 items is named with its letter alone."""
    faults = []
    for pair in letters.split(","):
        family, _, letter = pair.partition("=")
        kind = FAMILIES.get(family)
        if kind is None or len(letter) != 1:
            return [f"--letters {letters}: {pair} is no family=letter"]
        named = [e for e in entries if e.kind == kind and not e.helper]
        if len(named) <= 255:
            faults += [f"canon {e.label}: not a name of the letter {letter}" for e in named if e.letter != letter]
    return faults


def main():
    parser = argparse.ArgumentParser(description="Judges an imported canon against its drawing.")
    parser.add_argument("drawing")
    parser.add_argument("canon")
    parser.add_argument("--layer", help="only the drawing's entities on this layer")
    parser.add_argument("--tol", type=float, default=1.0e-5)
    parser.add_argument("--letters", help="P=A,L=K,...: the letters the families are named with")
    args = parser.parse_args()
    try:
        items = dxfjudge.drawing_items(args.drawing, args.layer)
        entries = dxfjudge.read_canon(args.canon)
    except (OSError, dxfjudge.BadFile, dxfjudge.ezdxf.DXFError) as error:
        print(f"cannot judge: {error}")
        return 2
    if not items:
        print(f"{args.drawing}: no entities to judge")
        return 1
    faults = judge(items, entries, args.tol)
    if args.letters:
        faults += judge_letters(entries, args.letters)
    return dxfjudge.verdict(faults,
                            f"OK: {len(items)} drawing items in the canon of {len(entries)} entries")


if __name__ == "__main__":
    sys.exit(main())
