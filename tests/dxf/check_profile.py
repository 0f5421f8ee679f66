#!/usr/bin/python3
"""Judges the tool path of a profile around a drawing's closed outline.

check_profile.py DRAWING.dxf LAYER CANFILE CLFILE --cutter D [--side outside|inside] [--depth Z]
                 [--direction climb|conventional] [--clearance H] [--start X,Y] [--tol T]
                 [--chord-tol C]

The CL data file is decoded here from its format. Its tool positions are, in order: the FROM
point, the point below it at depth, the contour (from the position that GO reached round to the
closing position), the start point at depth again and the point at clearance: the contour is
every position but the first two and the last two. The outline is the drawing's lines, arcs and
circles on LAYER as ezdxf reads them (blocks and polylines exploded); a SPLINE is the curve the
part program cuts: the canon's spline (CANFILE) of the same points, one cubic Hermite segment
between consecutive stored points over the chord length, with the stored tangents.

With R = D/2 and T the point tolerance (default 0.001):
  - every contour position lies within T of distance R from the outline, on the chosen side;
  - the path runs round clockwise for climb milling (the default) outside and conventional
    milling inside, counter-clockwise otherwise (the sign of the area it encloses);
  - no straight move between consecutive contour positions comes closer to the outline than
    R - C, and every point of the outline (sampled every 0.5) is within R + C of the path;
  - the first and last contour positions are within T of each other, and every contour position
    is within T of the depth Z (default 0);
  - the FROM point is at the height Z + H (--clearance, default 10) above the start point (--start
    X,Y when given), the plunge is at the depth on the chosen side and at least R from the
    outline, the path comes back there and goes up again, and neither the move onto the contour
    nor the move off it comes closer to the outline than R - C.
C, the chord tolerance, defaults to 2.25 T: arcs are cut in chords of equal angle, their count
the arc's sweep over the step that sags T, rounded to the nearest; rounding down stretches the
step up to 1.5 times (a sweep of 1.5 steps cut in one chord), and the sag grows with its square.
Prints what fails (position or move index, value) and exits 1, or prints "OK" and exits 0; exit 2
when a file cannot be read.
"""
import argparse
import math
import sys

import numpy as np

import dxfjudge

SHOWN = 12            # faults listed of each kind
COVER_STEP = 0.5      # outline sampling for the coverage check
MOVE_STEP = 0.1       # sampling of each move (its middle always among the samples)
CURVE_STEP = 0.05     # spline polyline and the outline polygon of the side test


class Outline:
    """Polylines (lines, and splines as fine polylines) and arcs (cx, cy, r, start, sweep) in
    world coordinates."""

    def __init__(self):
        self.chains, self.arcs = [], []

    def freeze(self):
        segments = [(p[0], p[1], q[0], q[1]) for chain in self.chains for p, q in zip(chain, chain[1:])]
        self.seg = np.array(segments, dtype=float).reshape(-1, 4)
        self.arc = np.array(self.arcs, dtype=float).reshape(-1, 5)

    def distance(self, pts):
        """Distance of every point (K x 2) to the outline."""
        best = np.full(len(pts), np.inf)
        for lo in range(0, len(pts), 1024):
            p = pts[lo:lo + 1024]
            d = np.full(len(p), np.inf)
            if len(self.seg):
                d = np.minimum(d, segment_distance(p, self.seg).min(axis=1))
            if len(self.arc):
                d = np.minimum(d, arc_distance(p, self.arc).min(axis=1))
            best[lo:lo + 1024] = d
        return best

    def samples(self, step):
        """Points along each element of the outline, no more than `step` apart, ends included."""
        out = []
        for chain in self.chains:
            c = np.array(chain, dtype=float)
            along = np.concatenate(([0.0], np.cumsum(np.hypot(*np.diff(c, axis=0).T))))
            t = np.linspace(0.0, along[-1], max(1, math.ceil(along[-1] / step)) + 1)
            out.append(np.column_stack((np.interp(t, along, c[:, 0]), np.interp(t, along, c[:, 1]))))
        for cx, cy, r, a, w in self.arcs:
            n = max(4, math.ceil(r * w / step))
            t = np.linspace(a, a + w, n + 1)
            out.append(np.column_stack((cx + r * np.cos(t), cy + r * np.sin(t))))
        return out

    def inside(self, pts):
        """Even-odd test against the outline as a fine polygon: crossings of a ray towards +x."""
        edges = []
        for chain in self.samples(CURVE_STEP):
            edges.append(np.column_stack((chain[:-1], chain[1:])))
        e = np.vstack(edges)
        result = np.zeros(len(pts), dtype=bool)
        for k, (x, y) in enumerate(pts):
            x1, y1, x2, y2 = e[:, 0], e[:, 1], e[:, 2], e[:, 3]
            spans = (y1 <= y) != (y2 <= y)
            with np.errstate(divide="ignore", invalid="ignore"):
                xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            result[k] = np.count_nonzero(spans & (xc > x)) % 2 == 1
        return result


def segment_distance(p, seg):
    """K x S distances of points to segments."""
    ax, ay = seg[:, 0][None, :], seg[:, 1][None, :]
    dx, dy = (seg[:, 2] - seg[:, 0])[None, :], (seg[:, 3] - seg[:, 1])[None, :]
    px, py = p[:, 0][:, None], p[:, 1][:, None]
    length2 = dx * dx + dy * dy
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.where(length2 > 0, ((px - ax) * dx + (py - ay) * dy) / length2, 0.0)
    t = np.clip(t, 0.0, 1.0)
    return np.hypot(px - ax - t * dx, py - ay - t * dy)


def arc_distance(p, arc):
    cx, cy, r = arc[:, 0][None, :], arc[:, 1][None, :], arc[:, 2][None, :]
    a, w = arc[:, 3][None, :], arc[:, 4][None, :]
    px, py = p[:, 0][:, None], p[:, 1][:, None]
    rho = np.hypot(px - cx, py - cy)
    phi = np.mod(np.arctan2(py - cy, px - cx) - a, 2 * math.pi)
    on_arc = (phi <= w) | (w >= 2 * math.pi - 1e-12)
    ends = np.minimum(np.hypot(px - cx - r * np.cos(a), py - cy - r * np.sin(a)),
                      np.hypot(px - cx - r * np.cos(a + w), py - cy - r * np.sin(a + w)))
    return np.where(on_arc, np.abs(rho - r), ends)


def build_outline(items, entries):
    outline, faults = Outline(), []
    for item in items:
        kind = item[0]
        if kind == "line":
            outline.chains.append([item[3], item[4]])
        elif kind == "arc":
            centre, r, a, b = item[3:7]
            outline.arcs.append((centre[0], centre[1], r, a, b - a))
        elif kind == "spline":
            entry, _, off = dxfjudge.canon_spline(entries, item, 1.0e-4)
            faults += [f"spline {item[2]}: {line}" for line in off]
            if entry is None:
                faults.append(f"spline {item[2]}: no canon spline through its points")
            else:
                outline.chains.append(dxfjudge.spline_polyline(entry, CURVE_STEP))
        # A POINT on the outline's layer is no part of the outline.
    outline.freeze()
    return outline, faults


def listed(faults, what, lines):
    for line in lines[:SHOWN]:
        faults.append(f"{what}: {line}")
    if len(lines) > SHOWN:
        faults.append(f"{what}: ... and {len(lines) - SHOWN} more")


def reachable(outline, x, y, radius, side, tol):
    """Whether a cutter on the chosen side can touch the outline at (x, y) without cutting into it
    elsewhere: a sharp inside corner cannot be reached by a round cutter, so it is not asked for."""
    # Turned off the axes, so that no centre lies level with the point itself: the side of a
    # centre is told by crossings of a ray, which a vertex at the ray's height would confuse.
    a = np.linspace(0.0, 2.0 * math.pi, 360, endpoint=False) + 0.00731
    centres = np.column_stack((x + radius * np.cos(a), y + radius * np.sin(a)))
    clear = outline.distance(centres) >= radius - tol
    sided = outline.inside(centres) == (side == "inside")
    return bool(np.any(clear & sided))


def judge(outline, contour, radius, side, depth, tol, chord_tol, direction="climb"):
    faults = []
    xy = contour[:, :2]
    # Climb milling keeps the cutter left of its travel: clockwise round the outside,
    # counter-clockwise inside; conventional milling the other way.
    area = 0.5 * float(np.sum(xy[:-1, 0] * xy[1:, 1] - xy[1:, 0] * xy[:-1, 1]))
    clockwise = (side == "outside") == (direction == "climb")
    if (area < 0) != clockwise:
        runs = "encloses no area" if area == 0 else f"runs {'counter-' if area > 0 else ''}clockwise"
        faults.append(f"direction: the path {runs} (area {area:.3f}), {direction} milling {side}"
                      f" runs {'' if clockwise else 'counter-'}clockwise")
    d = outline.distance(xy)
    listed(faults, "distance", [f"position {k}: {xy[k, 0]:.5f},{xy[k, 1]:.5f} is {d[k]:.6f} from"
                                f" the outline, not {radius}" for k in
                                np.nonzero(np.abs(d - radius) > tol)[0]])
    wrong = np.nonzero(outline.inside(xy) != (side == "inside"))[0]
    listed(faults, "side", [f"position {k}: {xy[k, 0]:.5f},{xy[k, 1]:.5f} is not {side} the outline"
                            for k in wrong])
    # Each move sampled, its middle included (where a chord comes nearest to its arc).
    samples, owner = [], []
    for k in range(len(xy) - 1):
        p, q = xy[k], xy[k + 1]
        n = max(2, 2 * math.ceil(np.hypot(*(q - p)) / MOVE_STEP / 2))
        t = np.linspace(0.0, 1.0, n + 1)[:, None]
        samples.append(p + t * (q - p))
        owner.append(np.full(n + 1, k))
    if samples:
        near = outline.distance(np.vstack(samples))
        owner = np.concatenate(owner)
        closest = np.full(len(xy) - 1, np.inf)
        np.minimum.at(closest, owner, near)
        listed(faults, "gouge", [f"move {k} to {k + 1}: comes {closest[k]:.6f} near the outline"
                                 for k in np.nonzero(closest < radius - chord_tol)[0]])
    path = np.column_stack((xy[:-1], xy[1:]))
    uncut = []
    for chain in outline.samples(COVER_STEP):
        for lo in range(0, len(chain), 512):
            part = chain[lo:lo + 512]
            reach = segment_distance(part, path).min(axis=1) if len(path) else np.full(len(part), np.inf)
            for (x, y), r in zip(part, reach):
                if r > radius + chord_tol and reachable(outline, x, y, radius, side, chord_tol):
                    uncut.append(f"outline point {x:.5f},{y:.5f} is {r:.6f} from the path")
    listed(faults, "uncut", uncut)
    gap = float(np.linalg.norm(contour[0] - contour[-1]))
    if gap > tol:
        faults.append(f"open: the first position {tuple(round(float(v), 5) for v in contour[0])} and"
                      f" the last {tuple(round(float(v), 5) for v in contour[-1])} are {gap:.6f} apart")
    listed(faults, "depth", [f"position {k}: z {contour[k, 2]:.6f}, not {depth}"
                             for k in np.nonzero(np.abs(contour[:, 2] - depth) > tol)[0]])
    return faults


def judge_approach(outline, positions, radius, side, depth, clearance, start, tol, chord_tol):
    """The FROM point at clearance, down to the depth, onto the contour and back the same way: the
    plunge beside the outline on the chosen side, no move into it."""
    faults = []
    p = np.array(positions, dtype=float)
    ends = {"FROM": p[0], "plunge": p[1], "return": p[-2], "lift": p[-1]}
    where = p[0, :2] if start is None else np.array(start, dtype=float)
    for what, q in ends.items():
        z = depth + clearance if what in ("FROM", "lift") else depth
        if np.hypot(*(q[:2] - where)) > tol or abs(q[2] - z) > tol:
            faults.append(f"approach: the {what} position {tuple(round(float(v), 5) for v in q)},"
                          f" not {round(float(where[0]), 5), round(float(where[1]), 5), z}")
    d = outline.distance(p[1:2, :2])[0]
    if d < radius - tol:
        faults.append(f"approach: the plunge at {p[1, 0]:.5f},{p[1, 1]:.5f} is {d:.6f} from the outline")
    if outline.inside(p[1:2, :2])[0] != (side == "inside"):
        faults.append(f"approach: the plunge at {p[1, 0]:.5f},{p[1, 1]:.5f} is not {side} the outline")
    for what, a, b in (("onto the contour", p[1], p[2]), ("off the contour", p[-3], p[-2])):
        n = max(2, math.ceil(np.hypot(*(b[:2] - a[:2])) / MOVE_STEP))
        t = np.linspace(0.0, 1.0, n + 1)[:, None]
        near = outline.distance(a[:2] + t * (b[:2] - a[:2])).min()
        if near < radius - chord_tol:
            faults.append(f"approach: the move {what} comes {near:.6f} near the outline")
    return faults


def main():
    parser = argparse.ArgumentParser(description="Judges a profile's tool path against its drawing.")
    parser.add_argument("drawing")
    parser.add_argument("layer")
    parser.add_argument("canon")
    parser.add_argument("cl")
    parser.add_argument("--cutter", type=float, required=True)
    parser.add_argument("--side", choices=("outside", "inside"), default="outside")
    parser.add_argument("--depth", type=float, default=0.0)
    parser.add_argument("--direction", choices=("climb", "conventional"), default="climb")
    parser.add_argument("--clearance", type=float, default=10.0)
    parser.add_argument("--start", help="X,Y of the FROM point (default: wherever it is)")
    parser.add_argument("--tol", type=float, default=0.001)
    parser.add_argument("--chord-tol", type=float)
    args = parser.parse_args()
    chord_tol = 2.25 * args.tol if args.chord_tol is None else args.chord_tol
    try:
        start = None if args.start is None else [float(v) for v in args.start.split(",")]
    except ValueError:
        start = []
    if start is not None and len(start) != 2:
        parser.error(f"--start {args.start}: X,Y expected")
    try:
        items = dxfjudge.drawing_items(args.drawing, args.layer)
        entries = dxfjudge.read_canon(args.canon)
        positions = dxfjudge.read_positions(args.cl)
    except (OSError, dxfjudge.BadFile, dxfjudge.ezdxf.DXFError) as error:
        print(f"cannot judge: {error}")
        return 2
    outline, faults = build_outline(items, entries)
    if not outline.chains and not outline.arcs:
        faults.append(f"no outline on layer {args.layer}")
    if len(positions) < 7:
        faults.append(f"{len(positions)} tool positions: too few for a contour")
    if not faults:
        contour = np.array(positions[2:-2], dtype=float)
        faults = judge(outline, contour, args.cutter / 2, args.side, args.depth, args.tol, chord_tol,
                       args.direction)
        faults += judge_approach(outline, positions, args.cutter / 2, args.side, args.depth,
                                 args.clearance, start, args.tol, chord_tol)
    return dxfjudge.verdict(faults, f"OK: {len(positions) - 4} contour positions at {args.cutter / 2}"
                                    f" {args.side} the outline")


if __name__ == "__main__":
    sys.exit(main())
