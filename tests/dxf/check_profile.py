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
when a file cannot be read. check_profile.py --cases FILE judges each line of FILE (the arguments
above) in one process.
"""
import argparse
import math
import shlex
import sys

import numpy as np

import dxfjudge

SHOWN = 12            # faults listed of each kind
COVER_STEP = 0.5      # outline sampling for the coverage check
CURVE_STEP = 0.05     # spline polyline
SIDE_SAG = 1.0e-4     # of the arcs' chords in the side test, far below any cutter radius


class Outline:
    """Polylines (lines, and splines as fine polylines) and arcs (cx, cy, r, start, sweep) in
    world coordinates."""

    def __init__(self):
        self.chains, self.arcs = [], []

    def freeze(self):
        segments = [(p[0], p[1], q[0], q[1]) for chain in self.chains for p, q in zip(chain, chain[1:])]
        self.seg = np.array(segments, dtype=float).reshape(-1, 4)
        self.arc = np.array(self.arcs, dtype=float).reshape(-1, 5)

    def nearest(self, items, to_segments, to_arcs, chunk):
        """The least of to_segments and to_arcs (K x S and K x A distances) for each item."""
        best = np.full(len(items), np.inf)
        for lo in range(0, len(items), chunk):
            part = items[lo:lo + chunk]
            d = np.full(len(part), np.inf)
            if len(self.seg):
                d = np.minimum(d, to_segments(part, self.seg).min(axis=1))
            if len(self.arc):
                d = np.minimum(d, to_arcs(part, self.arc).min(axis=1))
            best[lo:lo + chunk] = d
        return best

    def distance(self, pts):
        """Distance of every point (K x 2) to the outline."""
        return self.nearest(pts, segment_distance, arc_distance, 1024)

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
        """Even-odd test against the outline as a polygon, arcs in chords that sag at most
        SIDE_SAG: crossings of a ray towards +x. Only points well off the outline are asked."""
        if not hasattr(self, "edges"):
            edges = [self.seg]
            for cx, cy, r, a, w in self.arcs:
                n = max(4, math.ceil(w / (2 * math.acos(max(-1.0, 1 - SIDE_SAG / r)))))
                t = np.linspace(a, a + w, n + 1)
                c = np.column_stack((cx + r * np.cos(t), cy + r * np.sin(t)))
                edges.append(np.column_stack((c[:-1], c[1:])))
            self.edges = np.vstack(edges)
        x1, y1, x2, y2 = (self.edges[:, k][None, :] for k in range(4))
        result = np.zeros(len(pts), dtype=bool)
        for lo in range(0, len(pts), 256):
            x, y = pts[lo:lo + 256, 0][:, None], pts[lo:lo + 256, 1][:, None]
            spans = (y1 <= y) != (y2 <= y)
            with np.errstate(divide="ignore", invalid="ignore"):
                xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            result[lo:lo + 256] = np.count_nonzero(spans & (xc > x), axis=1) % 2 == 1
        return result

    def move_distance(self, moves):
        """The least distance of each straight move (M x 4: x1, y1, x2, y2) to the outline, exact
        for the lines and arcs (and the fine polyline of a spline): over the whole move."""
        return self.nearest(moves, segments_apart, segment_arc_distance, 256)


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


def segments_apart(m, seg):
    """M x S least distances between moves and segments: 0 where they cross, else the least of the
    four end points' distances to the other segment (which is 0 too where they touch or overlap)."""
    px, py = m[:, 0][:, None], m[:, 1][:, None]
    qx, qy = m[:, 2][:, None], m[:, 3][:, None]
    ax, ay, bx, by = (seg[:, k][None, :] for k in range(4))

    def side(ox, oy, ux, uy, vx, vy):
        return (ux - ox) * (vy - oy) - (uy - oy) * (vx - ox)

    crossing = ((side(px, py, qx, qy, ax, ay) * side(px, py, qx, qy, bx, by) < 0) &
                (side(ax, ay, bx, by, px, py) * side(ax, ay, bx, by, qx, qy) < 0))
    d = np.minimum(np.minimum(segment_distance(m[:, :2], seg), segment_distance(m[:, 2:], seg)),
                   np.minimum(segment_distance(seg[:, :2], m).T, segment_distance(seg[:, 2:], m).T))
    return np.where(crossing, 0.0, d)


def on_arc(phi_from, arc):
    """Whether angles (K x A, about each arc's centre) lie within the arcs."""
    a, w = arc[:, 3][None, :], arc[:, 4][None, :]
    return (np.mod(phi_from - a, 2 * math.pi) <= w) | (w >= 2 * math.pi - 1e-12)


def segment_arc_distance(m, arc):
    """M x A least distances between moves and arcs. The least is at an end of either, at the
    point of the move nearest the centre, or 0 where the move crosses the arc."""
    cx, cy, r = arc[:, 0][None, :], arc[:, 1][None, :], arc[:, 2][None, :]
    a, w = arc[:, 3], arc[:, 4]
    ends = np.column_stack((arc[:, 0] + arc[:, 2] * np.cos(a), arc[:, 1] + arc[:, 2] * np.sin(a),
                            arc[:, 0] + arc[:, 2] * np.cos(a + w), arc[:, 1] + arc[:, 2] * np.sin(a + w)))
    d = np.minimum(np.minimum(arc_distance(m[:, :2], arc), arc_distance(m[:, 2:], arc)),
                   np.minimum(segment_distance(ends[:, :2], m).T, segment_distance(ends[:, 2:], m).T))
    px, py = m[:, 0][:, None], m[:, 1][:, None]
    dx, dy = (m[:, 2] - m[:, 0])[:, None], (m[:, 3] - m[:, 1])[:, None]
    length2 = dx * dx + dy * dy
    with np.errstate(divide="ignore", invalid="ignore"):
        t = np.where(length2 > 0, ((cx - px) * dx + (cy - py) * dy) / length2, 0.0)
    foot_t = np.clip(t, 0.0, 1.0)
    fx, fy = px + foot_t * dx - cx, py + foot_t * dy - cy
    d = np.where(on_arc(np.arctan2(fy, fx), arc), np.minimum(d, np.abs(np.hypot(fx, fy) - r)), d)
    # The crossings of the move's line with the circle, where they lie on the move and the arc:
    # at t -+ half, about the foot t of the centre on the line.
    gx, gy = px + t * dx - cx, py + t * dy - cy
    apart2 = r * r - (gx * gx + gy * gy)
    with np.errstate(invalid="ignore", divide="ignore"):
        half = np.sqrt(np.maximum(apart2, 0.0) / length2)
    for s in (t - half, t + half):
        hit = (apart2 >= 0) & (s >= 0.0) & (s <= 1.0) & (length2 > 0)
        hx, hy = px + s * dx - cx, py + s * dy - cy
        d = np.where(hit & on_arc(np.arctan2(hy, hx), arc), 0.0, d)
    return d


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
    # Once round: a path that goes round again (a step the long way round a circle) winds
    # more than once round the point of the part farthest from its outline.
    # (the grid set off the drawing's round numbers, where the even-odd test is not asked)
    lo, hi = xy.min(axis=0) - radius + 0.0137, xy.max(axis=0) + radius
    gx, gy = np.meshgrid(np.linspace(lo[0], hi[0], 81), np.linspace(lo[1], hi[1], 81))
    grid = np.column_stack((gx.ravel(), gy.ravel()))
    room = np.where(outline.inside(grid), outline.distance(grid), -1.0)
    if room.max() > radius + tol:
        centre = grid[int(np.argmax(room))]
        heading = np.arctan2(xy[:, 1] - centre[1], xy[:, 0] - centre[0])
        swept = np.mod(np.diff(heading) + math.pi, 2 * math.pi) - math.pi
        winds = abs(float(swept.sum())) / (2 * math.pi)
        if abs(winds - 1.0) > 0.25:
            faults.append(f"winding: the path goes {winds:.2f} times round {centre[0]:.3f},{centre[1]:.3f}, not once")
    d = outline.distance(xy)
    listed(faults, "distance", [f"position {k}: {xy[k, 0]:.5f},{xy[k, 1]:.5f} is {d[k]:.6f} from"
                                f" the outline, not {radius}" for k in
                                np.nonzero(np.abs(d - radius) > tol)[0]])
    wrong = np.nonzero(outline.inside(xy) != (side == "inside"))[0]
    listed(faults, "side", [f"position {k}: {xy[k, 0]:.5f},{xy[k, 1]:.5f} is not {side} the outline"
                            for k in wrong])
    # Every move judged whole, not at samples: a chord may pass inside the outline between two
    # positions that are both at the radius.
    if len(xy) > 1:
        closest = outline.move_distance(np.column_stack((xy[:-1], xy[1:])))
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
        near = outline.move_distance(np.array([[a[0], a[1], b[0], b[1]]]))[0]
        if near < radius - chord_tol:
            faults.append(f"approach: the move {what} comes {near:.6f} near the outline")
    return faults


def judge_case(argv):
    """The verdict on one drawing's profile: (exit status, what the judge says)."""
    parser = argparse.ArgumentParser(prog="check_profile.py",
                                     description="Judges a profile's tool path against its drawing.")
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
    args = parser.parse_args(argv)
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
        return 2, [f"cannot judge: {error}"]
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
    if faults:
        return 1, faults
    return 0, [f"OK: {len(positions) - 4} contour positions at {args.cutter / 2} {args.side} the outline"]


def main():
    # --cases FILE: one case a line (its arguments, blank-separated), judged in this one process;
    # each verdict is prefixed by the case, the status the worst of them.
    if len(sys.argv) == 3 and sys.argv[1] == "--cases":
        worst = 0
        with open(sys.argv[2]) as f:
            for line in f:
                if line.strip():
                    status, said = judge_case(shlex.split(line))
                    worst = max(worst, status)
                    for text in said if status else said[:1]:
                        print(f"{line.strip()}: {text}")
        return worst
    status, said = judge_case(sys.argv[1:])
    print("\n".join(said))
    return status


if __name__ == "__main__":
    sys.exit(main())
