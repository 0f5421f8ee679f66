#!/usr/bin/python3
"""Judges the G-code of a whole part against its drawing, through LinuxCNC's interpreter.

check_job.py DRAWING.dxf PROGRAM.ngc --cutter D --depth Z --feed F [--top Z] [--step S]
             [--plunge-feed F] [--drill-max D] [--drill-depth Z] [--clearance H] [--layer L]
             [--drill-tools T,T,...] [--pocket LAYER[,LAYER] --pocket-depth Z [--stepover S]]

rs274 (run as the post check runs it, with a home and a tool table of its own) turns the program into
canonical machine moves; the arcs are cut here into chords of at most 0.05. The drawing is read
by ezdxf: its lines, arcs and circles joined end to end into closed chains, circles up to the
drill size are holes, the rest classified by how many chains hold them (even: cut outside,
odd: cut inside). With R = D/2, the chord tolerance C = 0.01 and the pass depths those of
ceil((top - depth) / S) equal passes:
  - rs274 runs the program to its end without an error;
  - no rapid move goes below the top, but straight up, or straight down where a feed move has
    already taken the tool at least as deep at the same place (a plunge's, a ramp's or a
    hole's own column);
  - no move going down into the material (below the top) at a feed above the plunge feed; with
    --ramp, a move down that also goes sideways is a ramp (straight, or a helix's arc), at any
    feed, its drop no more than the length of its path (the arc sampled every 0.05) times the
    tangent of ANGLE;
  - every ramp (every point every 0.1 along it below the top) comes no nearer a chain than
    R - C and runs where the part is cut away: within an even number of the profiles' chains
    (outside an outline, inside a cutout, outside a part within it), or in a pocket as below;
  - a level move at a height no pass cuts is in the air only where it starts a ramp at the end of
    a rapid straight down (down a column already cut), no longer than R;
  - each hole drilled at its centre to the drill depth by the drill of its size (tool 2 on,
    smallest first, or --drill-tools), in one entry, or in pecks of at most Q when deeper than
    Q; the drills touch nothing else; all before the cutter;
  - the cutter (tool 1) cuts at the pass depths and nowhere else; every level is one pass
    of every chain: no point of any cut (sampled every 0.1 along each move) comes nearer a chain
    than R - C; with W = R + A above the depth (A the finishing allowance) and W = R at it,
    every point of every chain (every 0.5) lies within W + C of the cut at each level, the cut
    at W on the side the nesting says and the way round the direction says;
  - chains are cut one after the other, deepest nesting first, the outlines last;
  - with --tabs, on every pass below the tab top each outline's path rises to it over N tabs:
    N moves there per outline and pass, each W + D long, at the wall distance, clear of the
    outline's corners by more than R, spread round it (no two nearer than a quarter of the
    even spacing); the wall under them is not asked to be reached.
With --pocket LAYER[,LAYER] --pocket-depth Z [--stepover S] the chains of those layers are pockets
(held by an even number of the others) and their islands (odd), judged apart from the profiles,
at the pocket's own pass depths (those of ceil((top - Z) / S) passes, the last at Z):
  - a cut point (every 0.1 along each move) inside a pocket wall belongs to that pocket: none
    nearer the wall or an island than R - C, none inside an island;
  - at each pocket level, every point of the floor the cutter can reach (a grid of 0.5 inside the
    wall, outside the islands, at least R from both) lies within R + C of the pocket's cut, so
    no uncut material stands on the floor between the loops; every point of the wall and the
    islands (every 0.5) lies as near the cut, within C, as the nearest point of that floor
    grid lets the cutter come (where that is within R + 0.5: sharp corners are not asked);
    the loop at R from the wall runs counter-clockwise, round an island clockwise, when
    climbing (the other way conventional);
  - the cutter cuts within a pocket at its pass depths and nowhere else, and the pockets are
    cleared after the holes and before every profile.
A program vorlpost joined from the CL data of several part programs (a job too big for one) is
judged as one: a part left out, the parts in another order or a part twice shows as holes not
drilled, drills after the cutter or holes drilled twice.
Prints each fault and exits 1, or prints "OK ..." and exits 0.
"""
import argparse
import math
import os
import re
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "dxf"), os.path.join(here, "..", "post")]
import check_post  # noqa: E402
import dxfjudge  # noqa: E402

CHORD_TOL = 0.01
ARC_STEP = 0.05
PATH_STEP = 0.1
COVER_STEP = 0.5
JOIN = 1.0e-3
LEVEL = 1.0e-3
SHOWN = 8
FLOOR_STEP = 0.5
RAMP_TOL = 2.0e-3   # the drop of a ramp, against G-code's three decimals
CORNER_CLEAR = 1.2


def moves_of(lines):
    """(kind 'rapid'|'feed', tool, feed, start, end, [points along]) for each move."""
    moves, at, tool, feed = [], None, 0, 0.0
    call = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_]+)\((.*)\)\s*$")
    for line in lines:
        m = call.match(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", args)]
        if name == "CHANGE_TOOL":
            tool = int(numbers[0])
        elif name == "SET_FEED_RATE":
            feed = numbers[0]
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            end = tuple(numbers[:3])
            if at is not None:
                moves.append(("rapid" if name == "STRAIGHT_TRAVERSE" else "feed", tool, feed, at, end, [at, end]))
            at = end
        elif name == "ARC_FEED":
            x1, y1, cx, cy, turn, z1 = numbers[:6]
            x0, y0, z0 = at
            r = math.hypot(x0 - cx, y0 - cy)
            a0 = math.atan2(y0 - cy, x0 - cx)
            a1 = math.atan2(y1 - cy, x1 - cx)
            sweep = a1 - a0
            if turn > 0:
                while sweep <= 1e-12:
                    sweep += 2 * math.pi
                sweep += 2 * math.pi * (turn - 1)
            else:
                while sweep >= -1e-12:
                    sweep -= 2 * math.pi
                sweep -= 2 * math.pi * (-turn - 1)
            n = max(1, int(math.ceil(abs(sweep) * r / ARC_STEP)))
            pts = [(cx + r * math.cos(a0 + sweep * k / n), cy + r * math.sin(a0 + sweep * k / n),
                    z0 + (z1 - z0) * k / n) for k in range(n + 1)]
            pts[-1] = (x1, y1, z1)
            moves.append(("feed", tool, feed, at, pts[-1], pts))
            at = pts[-1]
    return moves


class Chain:
    def __init__(self, items):
        self.items = items   # ('line', p, q) or ('arc', centre, r, a, b)
        pts = []
        for it in items:
            pts.extend(sample(it, 0.02))
        self.polygon = np.array(pts)
        x, y = self.polygon[:, 0], self.polygon[:, 1]
        self.area = abs(0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))
        self.nesting = 0

    def contains(self, p):
        x, y = self.polygon[:, 0], self.polygon[:, 1]
        x2, y2 = np.roll(x, -1), np.roll(y, -1)
        crosses = ((y > p[1]) != (y2 > p[1])) & (p[0] < (x2 - x) * (p[1] - y) / np.where(y2 == y, 1, y2 - y) + x)
        return bool(np.count_nonzero(crosses) % 2)

    def contains_all(self, pts):
        """contains() for each point (N x 2), against the polygon at 0.1."""
        poly = self.polygon[::5]
        x, y = poly[:, 0][None, :], poly[:, 1][None, :]
        x2, y2 = np.roll(poly[:, 0], -1)[None, :], np.roll(poly[:, 1], -1)[None, :]
        out = np.zeros(len(pts), bool)
        for k in range(0, len(pts), 2000):
            px, py = pts[k:k + 2000, 0][:, None], pts[k:k + 2000, 1][:, None]
            crosses = ((y > py) != (y2 > py)) & (px < (x2 - x) * (py - y) / np.where(y2 == y, 1, y2 - y) + x)
            out[k:k + 2000] = np.count_nonzero(crosses, axis=1) % 2 == 1
        return out

    def distances(self, pts):
        """The distance of each point (N x 2) to the chain, in closed form."""
        best = np.full(len(pts), np.inf)
        for it in self.items:
            if it[0] == "line":
                p, q = np.array(it[1]), np.array(it[2])
                d = q - p
                t = np.clip(((pts - p) @ d) / max(d @ d, 1e-30), 0.0, 1.0)
                best = np.minimum(best, np.hypot(*(pts - p - np.outer(t, d)).T))
            else:
                c, r, a, b = np.array(it[1]), it[2], it[3], it[4]
                v = pts - c
                phi = np.mod(np.arctan2(v[:, 1], v[:, 0]) - a, 2 * math.pi)
                on = phi <= (b - a) + 1e-12
                radial = np.abs(np.hypot(v[:, 0], v[:, 1]) - r)
                ends = np.minimum(np.hypot(*(pts - (c + r * np.array([math.cos(a), math.sin(a)]))).T),
                                  np.hypot(*(pts - (c + r * np.array([math.cos(b), math.sin(b)]))).T))
                best = np.minimum(best, np.where(on, radial, ends))
        return best


def sample(it, step):
    if it[0] == "line":
        p, q = it[1], it[2]
        n = max(1, int(math.ceil(math.dist(p, q) / step)))
        return [(p[0] + (q[0] - p[0]) * k / n, p[1] + (q[1] - p[1]) * k / n) for k in range(n)]
    c, r, a, b = it[1], it[2], it[3], it[4]
    n = max(4, int(math.ceil((b - a) * r / step)))
    return [(c[0] + r * math.cos(a + (b - a) * k / n), c[1] + r * math.sin(a + (b - a) * k / n)) for k in range(n)]


def circle_distances(pts, centres, radii, block=500):
    """The distance of each point (N x 2) to the nearest of whole circles, many at once."""
    best = np.full(len(pts), np.inf)
    if len(centres) == 0:
        return best
    for k in range(0, len(pts), block):
        b = pts[k:k + block]
        d = np.abs(np.hypot(b[:, 0, None] - centres[None, :, 0], b[:, 1, None] - centres[None, :, 1]) - radii[None, :])
        best[k:k + block] = d.min(axis=1)
    return best


def nearest_distances(points, others):
    """For each point (N x 2), the distance to the nearest of others (M x 2)."""
    out = np.full(len(points), np.inf)
    for i in range(0, len(points), 1000):
        p = points[i:i + 1000]
        for j in range(0, len(others), 4000):
            q = others[j:j + 4000]
            d = np.hypot(p[:, None, 0] - q[None, :, 0], p[:, None, 1] - q[None, :, 1]).min(axis=1)
            out[i:i + 1000] = np.minimum(out[i:i + 1000], d)
    return out


def path_length(pts):
    """The length of a move's path in XY, along its points."""
    return sum(math.hypot(x1 - x0, y1 - y0) for (x0, y0, _), (x1, y1, _) in zip(pts, pts[1:]))


def dense_points(pts):
    """The points of a move every PATH_STEP."""
    dense = []
    for (x0, y0, z0), (x1, y1, z1) in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / PATH_STEP)))
        dense.extend((x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n, z0 + (z1 - z0) * k / n) for k in range(n))
    dense.append(pts[-1])
    return dense


def chains_of(items):
    """Closed chains of lines and arcs joined at their ends; a circle is one of its own."""
    pieces, chains = [], []
    for it in items:
        if it[0] == "line":
            pieces.append((("line", it[3], it[4]), it[3], it[4]))
        elif it[0] == "arc":
            c, r, a, b = it[3], it[4], it[5], it[6]
            if abs(b - a - 2 * math.pi) < 1e-9:
                chains.append(Chain([("arc", c, r, a, b)]))
            else:
                pieces.append((("arc", c, r, a, b), dxfjudge.arc_point(c, r, a), dxfjudge.arc_point(c, r, b)))
        elif it[0] != "point":
            raise dxfjudge.BadFile(f"{it[0]} is not judged here")
    left = list(pieces)
    while left:
        chain = [left.pop(0)]
        start, end = chain[0][1], chain[0][2]
        while math.dist(start, end) > JOIN:
            k = next((k for k, p in enumerate(left) if math.dist(p[1], end) < JOIN or math.dist(p[2], end) < JOIN), None)
            if k is None:
                raise dxfjudge.BadFile(f"a chain does not close at {end}")
            piece = left.pop(k)
            end = piece[2] if math.dist(piece[1], end) < JOIN else piece[1]
            chain.append(piece)
        chains.append(Chain([p[0] for p in chain]))
    return chains


def judge_ramp(i, pts, profiles, others, top, R):
    """A ramp or a helix outside the pockets: its points below the top clear of every chain by
    R - C, and within an even number of the profiles (where the part is cut away)."""
    below = np.array([pt[:2] for pt in dense_points(pts) if pt[2] < top])
    if len(below) == 0:
        return []
    faults = []
    for c in profiles + others:
        d = c.distances(below)
        for j in np.nonzero(d < R - CHORD_TOL)[0][:SHOWN]:
            faults.append(f"move {i}: a ramp comes within {d[j]:.4f} of the drawing at {tuple(below[j])}")
    held = np.zeros(len(below), int)
    for c in profiles:
        held += c.contains_all(below)
    for pt in below[held % 2 == 1][:SHOWN]:
        faults.append(f"move {i}: a ramp runs through the part at {tuple(pt)}")
    return faults


def judge_tabs(profiles, over_tabs, levels, tab_top, count, width, R, finish):
    """The moves over the tabs: count per outline and pass below the tab top, their height, their
    length (the tab and the cutter's diameter), on an outline at the wall distance, clear of its
    corners, and spread round it."""
    faults = []
    outlines = [c for c in profiles if c.nesting == 0]
    passes_below = sum(1 for l in levels if l < tab_top - LEVEL) + (1 if finish > 0 else 0)
    want = count * len(outlines) * passes_below
    if len(over_tabs) != want:
        faults.append(f"{len(over_tabs)} moves over tabs, not {want} ({count} on each of {len(outlines)} outlines"
                      f" in {passes_below} passes)")
    for i, pts in over_tabs:
        p0, p1 = np.array(pts[0][:2]), np.array(pts[-1][:2])
        if abs(np.hypot(*(p1 - p0)) - (width + 2 * R)) > CHORD_TOL:
            faults.append(f"move {i}: over a tab for {np.hypot(*(p1 - p0)):.4f}, not {width + 2 * R}")
        mid = (p0 + p1) / 2
        d = [c.distances(np.array([p0, mid, p1])) for c in outlines]
        k = int(np.argmin([x[1] for x in d])) if d else -1
        if k < 0 or not all(abs(x - R) < CHORD_TOL or abs(x - R - finish) < CHORD_TOL for x in d[k]):
            faults.append(f"move {i}: a tab away from the outline's wall at {tuple(mid)}")
            continue
        joins = np.array([it[1] if it[0] == "line" else dxfjudge.arc_point(it[1], it[2], it[3]) for it in outlines[k].items])
        seg = p1 - p0
        t = np.clip(((joins - p0) @ seg) / max(seg @ seg, 1e-30), 0, 1)
        near = np.min(np.hypot(*(joins - p0 - np.outer(t, seg)).T))
        # Joins beside the tab's ends would be R away; the tab keeps a radius more clear.
        if near < CORNER_CLEAR * R:
            faults.append(f"move {i}: a tab at a corner of the outline, {near:.4f} from it")
    # Spread: along the outline the tabs of one pass stand at least a quarter of the even
    # spacing apart.
    for c in outlines:
        poly = c.polygon
        steps = np.hypot(*(np.roll(poly, -1, axis=0) - poly).T)
        perimeter = steps.sum()
        at = np.concatenate([[0], np.cumsum(steps)[:-1]])
        mine = []
        for i, pts in over_tabs:
            mid = (np.array(pts[0][:2]) + np.array(pts[-1][:2])) / 2
            if abs(c.distances(np.array([mid]))[0] - R) < R / 2 + finish:
                mine.append(at[int(np.argmin(np.hypot(*(poly - mid).T)))])
        for k in range(0, len(mine) - count + 1, count):
            group = sorted(mine[k:k + count])
            gaps = [b - a for a, b in zip(group, group[1:])] + [perimeter - group[-1] + group[0]]
            if min(gaps) < perimeter / (4 * count):
                faults.append(f"tabs {k + 1} to {k + count} bunched: {min(gaps):.3f} apart on a perimeter of {perimeter:.3f}")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("drawing")
    ap.add_argument("program")
    ap.add_argument("--cutter", type=float, required=True)
    ap.add_argument("--depth", type=float, required=True)
    ap.add_argument("--feed", type=float, required=True)
    ap.add_argument("--top", type=float, default=0.0)
    ap.add_argument("--step", type=float, default=0.0)
    ap.add_argument("--plunge-feed", type=float, default=0.0)
    ap.add_argument("--drill-max", type=float, default=0.0)
    ap.add_argument("--drill-depth", type=float)
    ap.add_argument("--drill-tools", default="")
    ap.add_argument("--peck", type=float, default=0.0)
    ap.add_argument("--finish", type=float, default=0.0)
    ap.add_argument("--tabs", default="")
    ap.add_argument("--ramp", type=float, default=0.0)
    ap.add_argument("--direction", choices=("climb", "conventional"), default="climb")
    ap.add_argument("--layer")
    ap.add_argument("--pocket", default="")
    ap.add_argument("--pocket-depth", type=float)
    ap.add_argument("--stepover", type=float, default=0.0)
    a = ap.parse_args()
    plunge = a.plunge_feed or a.feed / 2
    drill_max = a.drill_max or a.cutter
    drill_depth = a.depth if a.drill_depth is None else a.drill_depth
    R = a.cutter / 2
    faults = []

    items = dxfjudge.drawing_items(a.drawing, a.layer)
    pocket_layers = set(a.pocket.split(",")) if a.pocket else set()
    chains = chains_of([it for it in items if it[1] not in pocket_layers])
    pocket_chains = chains_of([it for it in items if it[1] in pocket_layers])
    for c in pocket_chains:
        probe = sample(c.items[0], 0.5)[1] if len(sample(c.items[0], 0.5)) > 1 else c.polygon[0]
        c.nesting = sum(1 for o in pocket_chains if o is not c and o.area > c.area and o.contains(probe))
    pockets = []   # (wall, [islands])
    for c in pocket_chains:
        if c.nesting % 2 == 0:
            pockets.append((c, []))
    for c in pocket_chains:
        if c.nesting % 2:
            probe = c.polygon[0]
            holder = min((p for p in pockets if p[0].contains(probe)), key=lambda p: p[0].area)
            holder[1].append(c)
    holes = [c for c in chains if len(c.items) == 1 and c.items[0][0] == "arc" and 2 * c.items[0][2] <= drill_max + 1e-6]
    hole_ids = {id(h) for h in holes}
    profiles = [c for c in chains if id(c) not in hole_ids]
    # The holes as arrays: a plate of thousands of holes is judged in seconds.
    hole_centres = np.array([h.items[0][1] for h in holes], dtype=float).reshape(-1, 2)
    hole_radii = np.array([h.items[0][2] for h in holes], dtype=float)
    for c in profiles:
        probe = sample(c.items[0], 0.5)[1] if len(sample(c.items[0], 0.5)) > 1 else c.polygon[0]
        c.nesting = sum(1 for o in profiles if o is not c and o.area > c.area and o.contains(probe))
    sizes = sorted({round(2 * h.items[0][2], 6) for h in holes})
    tools = [int(t) for t in a.drill_tools.split(",")] if a.drill_tools else [2 + k for k in range(len(sizes))]
    tool_of_size = dict(zip(sizes, tools))

    if tools and max(tools) > check_post.TOOL_COUNT:
        print(f"tool {max(tools)}: the judge's tool table holds {check_post.TOOL_COUNT}")
        return 2
    status, lines, errors = check_post.run_rs274("rs274", a.program)
    if status != 0 or errors:
        print(f"rs274 stops with status {status}: " + " | ".join(errors[:3]))
        return 1
    moves = moves_of(lines)

    height = a.top - a.depth
    tab_values = [float(v) for v in a.tabs.split(",")] if a.tabs else []
    tab_count = int(tab_values[0]) if tab_values else 0
    tab_width = tab_values[1] if len(tab_values) > 1 else a.cutter
    tab_top = a.depth + (tab_values[2] if len(tab_values) > 2 else height / 3)
    passes = max(1, math.ceil(height / a.step - 1e-9)) if a.step > 0 else 1
    levels = [a.top - height * k / passes for k in range(1, passes + 1)]
    levels[-1] = a.depth
    pocket_levels = []
    if pockets:
        pocket_height = a.top - a.pocket_depth
        pocket_passes = max(1, math.ceil(pocket_height / a.step - 1e-9)) if a.step > 0 else 1
        pocket_levels = [a.top - pocket_height * k / pocket_passes for k in range(1, pocket_passes + 1)]
        pocket_levels[-1] = a.pocket_depth

    # Rapids: in the air, or straight up, or down a column already cut.
    columns = {}
    def column_key(p):
        return (round(p[0], 3), round(p[1], 3))
    first_cutter = None
    drilled, entries = {}, {}
    for i, (kind, tool, feed, p, q, pts) in enumerate(moves):
        run = path_length(pts)
        vertical = run < 1e-6
        low = min(p[2], q[2])
        if kind == "rapid":
            if low < a.top - 1e-6:
                if vertical and q[2] >= p[2]:
                    pass
                elif vertical and q[2] >= columns.get(column_key(q), math.inf) - 1e-6:
                    pass
                else:
                    faults.append(f"move {i}: a rapid into the material from {p} to {q}")
            continue
        if feed <= 0:
            faults.append(f"move {i}: a feed move without a feed")
        if q[2] < p[2] - 1e-9 and q[2] < a.top - 1e-6:
            ramp = a.ramp > 0 and not vertical
            if ramp and (p[2] - q[2]) > run * math.tan(math.radians(a.ramp)) + RAMP_TOL:
                faults.append(f"move {i}: a ramp from {p} to {q} steeper than {a.ramp} degrees")
            if not ramp and feed > plunge + 1e-6:
                faults.append(f"move {i}: into the material from {p} to {q} at the feed {feed}, above the plunge feed {plunge}")
        # Where the tool has stood, nothing is left above its tip.
        for end in (p, q):
            key = column_key(end)
            columns[key] = min(columns.get(key, math.inf), end[2])
        if tool == 1 and first_cutter is None:
            first_cutter = i
        if tool != 1 and low < a.top:
            if first_cutter is not None:
                faults.append(f"move {i}: a drill (tool {tool}) after the cutter")
            hole = None
            if len(holes):
                off = np.hypot(hole_centres[:, 0] - q[0], hole_centres[:, 1] - q[1])
                j = int(np.argmin(off))
                hole = holes[j] if off[j] < 1e-3 else None
            if hole is None or not vertical:
                faults.append(f"move {i}: the drill (tool {tool}) cuts away from every hole at {q}")
                continue
            want = tool_of_size[round(2 * hole.items[0][2], 6)]
            if tool != want:
                faults.append(f"move {i}: the hole at {hole.items[0][1]} drilled by tool {tool}, not {want}")
            drilled[id(hole)] = min(drilled.get(id(hole), math.inf), q[2])
            if q[2] < p[2]:
                entries[id(hole)] = entries.get(id(hole), 0) + 1
    for h in holes:
        if id(h) not in drilled:
            faults.append(f"the hole at {h.items[0][1]} is not drilled")
        elif abs(drilled[id(h)] - drill_depth) > LEVEL:
            faults.append(f"the hole at {h.items[0][1]} drilled to {drilled[id(h)]}, not {drill_depth}")
        else:
            deep = a.top - drill_depth
            # In one go, or in pecks of at most Q: at least as many entries as pecks.
            want = math.ceil(deep / a.peck - 1e-9) if a.peck > 0 and deep > a.peck else 1
            if entries[id(h)] < want or (want == 1 and entries[id(h)] != 1):
                faults.append(f"the hole at {h.items[0][1]} drilled in {entries[id(h)]} entries, not {want}")

    def in_air(i):
        """A level move where a ramp starts, at the end of a rapid straight down below the top
        (which the rapids' check let down only a column already cut), no longer than R."""
        if not (0 < i < len(moves) - 1):
            return False
        before, move, after = moves[i - 1], moves[i], moves[i + 1]
        return (before[0] == "rapid" and before[3][:2] == before[4][:2] and before[4][2] < before[3][2] and
                math.dist(before[4], move[3]) < 1e-6 and path_length(move[5]) <= R + 1e-6 and
                after[0] == "feed" and after[4][2] < after[3][2] - 1e-9 and path_length(after[5]) > 1e-6)

    # The cutter's cuts, level by level; the moves over the tabs apart.
    cuts, over_tabs = {}, []
    pocket_cuts = {}   # (pocket, level): the points
    first_profile = None
    last_pocket = None
    for i, (kind, tool, feed, p, q, pts) in enumerate(moves):
        if kind != "feed" or tool != 1:
            continue
        horizontal = all(abs(z - pts[0][2]) < 1e-6 for _, _, z in pts)
        z = min(pts[0][2], pts[-1][2])
        if pockets and z < a.top - 1e-6:
            dense = np.array([pt[:2] for pt in dense_points(pts)])
            inside = [k for k, (wall, _) in enumerate(pockets) if wall.contains_all(dense).any()]
            if inside:
                last_pocket = i
                for k in inside:
                    wall, islands = pockets[k]
                    mine = dense[wall.contains_all(dense)]
                    for c in [wall] + islands:
                        d = c.distances(mine)
                        for j in np.nonzero(d < R - CHORD_TOL)[0][:SHOWN]:
                            faults.append(f"move {i}: the pocket's cut comes within {d[j]:.4f} of its wall or island at {tuple(mine[j])}")
                    for c in islands:
                        for pt in mine[c.contains_all(mine)][:SHOWN]:
                            faults.append(f"move {i}: the pocket's cut runs inside an island at {tuple(pt)}")
                    if horizontal:
                        level = next((l for l in pocket_levels if abs(z - l) < LEVEL), None)
                        if level is None and in_air(i):
                            continue
                        if level is None:
                            faults.append(f"move {i}: the cutter cuts a pocket at z {z}, no pocket pass depth")
                        else:
                            pocket_cuts.setdefault((k, level), []).append(mine)
                continue
        if not horizontal:
            if z < a.top - 1e-6 and path_length(pts) > 1e-6:
                faults.extend(judge_ramp(i, pts, profiles, holes + pocket_chains, a.top, R))
            continue
        if first_profile is None and z < a.top - 1e-6:
            first_profile = i
        # Over a tab: up to the tab top from a pass below it just before, and down again after.
        if tab_count and abs(z - tab_top) < LEVEL and 0 < i < len(moves) - 1:
            before, after = moves[i - 1], moves[i + 1]
            if (before[0] == "feed" and before[3][:2] == before[4][:2] and before[3][2] < z - LEVEL and
                    after[0] == "feed" and after[3][:2] == after[4][:2] and after[4][2] < z - LEVEL):
                over_tabs.append((i, pts))
                continue
        level = next((l for l in levels if abs(z - l) < LEVEL), None)
        if level is None:
            if z < a.top and not in_air(i):
                faults.append(f"move {i}: the cutter cuts at z {z}, no pass depth")
            continue
        cuts.setdefault(level, []).append((i, pts))
    order = []
    for level in levels:
        # Above the depth the walls keep the finishing allowance; at the depth the last pass
        # takes it off.
        wall = R if level == a.depth else R + a.finish
        if level not in cuts:
            faults.append(f"no pass at z {level}")
            continue
        xy = []
        owner = []
        for i, pts in cuts[level]:
            dense = []
            for (x0, y0, _), (x1, y1, _) in zip(pts, pts[1:]):
                n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / PATH_STEP)))
                dense.extend((x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(n))
            dense.append(pts[-1][:2])
            xy.extend(dense)
            owner.extend([i] * len(dense))
        xy = np.array(xy)
        owner = np.array(owner)
        # The tabs of this level: the moves over them that come up from it.
        spans = [pts for i, pts in over_tabs if abs(moves[i - 1][3][2] - level) < LEVEL]
        nearest = np.full(len(xy), -1)
        best = np.full(len(xy), np.inf)
        for k, c in enumerate(profiles + pocket_chains):
            d = c.distances(xy)
            if k < len(profiles):
                nearest = np.where(d < best, k, nearest)
            best = np.minimum(best, d)
        best = np.minimum(best, circle_distances(xy, hole_centres, hole_radii))
        close = np.nonzero(best < R - CHORD_TOL)[0]
        for j in close[:SHOWN]:
            faults.append(f"z {level}: move {owner[j]} comes within {best[j]:.4f} of the drawing at {tuple(xy[j])}")
        for k, c in enumerate(profiles):
            mine = xy[nearest == k]
            if len(mine) == 0:
                faults.append(f"z {level}: the chain near {tuple(c.polygon[0])} is not cut")
                continue
            cover = np.array([pt for it in c.items for pt in sample(it, COVER_STEP)])
            if spans and c.nesting == 0:
                # The wall under a tab stays: what lies within R of the cutter over it.
                keep = np.ones(len(cover), bool)
                for span in spans:
                    p0, p1 = np.array(span[0][:2]), np.array(span[-1][:2])
                    d = p1 - p0
                    t = np.clip(((cover - p0) @ d) / max(d @ d, 1e-30), 0, 1)
                    keep &= np.hypot(*(cover - p0 - np.outer(t, d)).T) > wall + CHORD_TOL
                cover = cover[keep]
            far = [pt for pt in cover if np.min(np.hypot(*(mine - pt).T)) > wall + CHORD_TOL]
            for pt in far[:SHOWN]:
                faults.append(f"z {level}: the chain point {pt} is not reached by the cut")
            on_path = mine[np.abs(c.distances(mine) - wall) < CHORD_TOL]
            want_inside = c.nesting % 2 == 1
            wrong = [pt for pt in on_path[::20] if c.contains(pt) != want_inside]
            for pt in wrong[:SHOWN]:
                faults.append(f"z {level}: the cut runs on the wrong side of the chain near {tuple(c.polygon[0])} at {tuple(pt)}")
            # Climbing, the cutter keeps the wall on its right: clockwise outside, counter-
            # clockwise inside; conventional milling the other way round.
            x, y = on_path[:, 0], on_path[:, 1]
            ccw = np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y) > 0
            if ccw != (want_inside == (a.direction == "climb")):
                faults.append(f"z {level}: the chain near {tuple(c.polygon[0])} is cut {'counter-' if ccw else ''}clockwise,"
                              f" not {a.direction}")
        # Which chain each cutting move serves, in the order of the program: the chain its points
        # on the profile (at the wall distance) are nearest; approaches and retreats serve none.
        on_wall = (np.abs(best - R) < CHORD_TOL) | (np.abs(best - wall) < CHORD_TOL)
        for i in sorted(set(owner.tolist())):
            ks = nearest[(owner == i) & on_wall]
            ks = ks[ks >= 0]
            if len(ks):
                order.append((i, int(np.bincount(ks).argmax())))
    for k, (wall, islands) in enumerate(pockets):
        lo, hi = wall.polygon.min(axis=0), wall.polygon.max(axis=0)
        gx, gy = np.meshgrid(np.arange(lo[0], hi[0], FLOOR_STEP), np.arange(lo[1], hi[1], FLOOR_STEP))
        grid = np.column_stack([gx.ravel(), gy.ravel()])
        grid = grid[wall.contains_all(grid)]
        for c in islands:
            grid = grid[~c.contains_all(grid)]
        for c in [wall] + islands:
            grid = grid[c.distances(grid) >= R]
        edge = np.array([pt for c in [wall] + islands for it in c.items for pt in sample(it, COVER_STEP)])
        for level in pocket_levels:
            if (k, level) not in pocket_cuts:
                faults.append(f"the pocket near {tuple(wall.polygon[0])} has no pass at z {level}")
                continue
            cut = np.concatenate(pocket_cuts[(k, level)])
            for pt in grid[nearest_distances(grid, cut) > R + CHORD_TOL][:SHOWN]:
                faults.append(f"z {level}: the pocket's floor at {tuple(pt)} is left uncut")
            # Climbing keeps the wall on the cutter's right: counter-clockwise round the pocket's
            # wall, clockwise round its islands.
            for c, want_ccw in [(wall, a.direction == "climb")] + [(i, a.direction != "climb") for i in islands]:
                on = cut[np.abs(c.distances(cut) - R) < CHORD_TOL]
                if len(on) < 3:
                    continue
                x, y = on[:, 0], on[:, 1]
                ccw = np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y) > 0
                if ccw != want_ccw:
                    faults.append(f"z {level}: the pocket's loop round the chain near {tuple(c.polygon[0])} runs "
                                  f"{'counter-' if ccw else ''}clockwise, not {a.direction}")
            # Each point of the wall and the islands reached as near as the floor lets the cutter
            # come; a corner it cannot reach is not asked for.
            reach = nearest_distances(edge, grid)
            asked = reach <= R + FLOOR_STEP
            short = edge[asked & (nearest_distances(edge, cut) > reach + CHORD_TOL)]
            for pt in short[:SHOWN]:
                faults.append(f"z {level}: the pocket's wall at {tuple(pt)} is not reached by the cut")
    if pockets and first_profile is not None and last_pocket is not None and last_pocket > first_profile:
        faults.append(f"move {last_pocket}: a pocket cut after the profiles began (move {first_profile})")
    if tab_count:
        faults.extend(judge_tabs(profiles, over_tabs, levels, tab_top, tab_count, tab_width, R, a.finish))
    order.sort()
    sequence = []
    for _, k in order:
        if not sequence or sequence[-1] != k:
            sequence.append(k)
    if len(sequence) != len(set(sequence)):
        faults.append(f"the chains are not cut one after the other: {sequence}")
    nestings = [profiles[k].nesting for k in sequence]
    if nestings != sorted(nestings, reverse=True):
        faults.append(f"the chains are not cut deepest first, the outlines last: nestings {nestings}")
    return dxfjudge.verdict(faults, f"OK {len(holes)} holes, {len(profiles)} chains, {len(pockets)} pockets, {passes} passes, {len(moves)} moves")


if __name__ == "__main__":
    sys.exit(main())
