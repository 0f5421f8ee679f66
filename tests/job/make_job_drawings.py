#!/usr/bin/python3
"""Writes the drawings of the job cases with ezdxf.

make_job_drawings.py OUTDIR

jobplate.dxf: a plate 160 x 100 with corner fillets of 10 on OUTLINE; on CUTOUTS a slot 30 x 12
about (-45, 20), a rectangle 30 x 20 with corner fillets of 5 about (45, 20) and a circle of 20
about (0, 30); on HOLES six holes of 5 on a bolt circle of 40 about (0, -22) and two holes of 6
at (+-65, -35).
panel.dxf: everything on layer 0: a panel 120 x 80 with sharp corners, a window 50 x 36 with
fillets of 5 about (-20, 0) holding a disc of 16 (a part of its own), a slot 20 x 8 about (35, 15),
four holes of 4 at (+-52, +-32).
pockets.dxf: a plate 160 x 100 with corner fillets of 10 on OUTLINE; on POCKETS a pocket 60 x 40
with fillets of 8 about (-40, 15) round an island of diameter 12 at its middle, a pocket shaped
as an L whose inner corner is an arc of 10 (not convex) about (35, 10), and a hexagon of radius
15 about (0, -28) (a convex polygon); two holes of 5 at (+-70, -40) on HOLES.
helix.dxf: a plate 200 x 120 with corner fillets of 10 on OUTLINE; on CUTOUTS a circle of 24
about (-70, 25), a circle of 7.4 about (-70, -30) (too small for a helix of a cutter of 6), and a
ring: a circle of 40 about (0, 25) holding a disc of 16 (a part of its own); on POCKETS a pocket
60 x 40 with fillets of 8 about (55, 20) round an island of diameter 14 at (45, 20), and a slot 40
x 7.4 about (50, -35) (too narrow for a helix).
sieve.dxf: a job too big for one part program: a plate 240 x 160 with corner fillets of 10 on
OUTLINE; on HOLES 66 x 64 holes of 1.5 at a pitch of 2.2 from (-110, -70) and 6 x 35 holes of
2.5 at a pitch of 4 from (40, -68); on CUTOUTS a rectangle 30 x 20 with fillets of 5 about
(90, 30) and a slot 40 x 12 about (90, -30).
open.dxf and branch.dxf: a square whose chain does not close, and one with a line branching off.
"""
import math
import os
import sys

import ezdxf


def rounded_rectangle(msp, cx, cy, w, h, r, attribs):
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    msp.add_line((x0 + r, y0), (x1 - r, y0), dxfattribs=attribs)
    msp.add_arc((x1 - r, y0 + r), r, 270, 0, dxfattribs=attribs)
    msp.add_line((x1, y0 + r), (x1, y1 - r), dxfattribs=attribs)
    msp.add_arc((x1 - r, y1 - r), r, 0, 90, dxfattribs=attribs)
    msp.add_line((x1 - r, y1), (x0 + r, y1), dxfattribs=attribs)
    msp.add_arc((x0 + r, y1 - r), r, 90, 180, dxfattribs=attribs)
    msp.add_line((x0, y1 - r), (x0, y0 + r), dxfattribs=attribs)
    msp.add_arc((x0 + r, y0 + r), r, 180, 270, dxfattribs=attribs)


def slot(msp, cx, cy, length, width, attribs):
    r, half = width / 2, length / 2 - width / 2
    msp.add_line((cx - half, cy - r), (cx + half, cy - r), dxfattribs=attribs)
    msp.add_arc((cx + half, cy), r, 270, 90, dxfattribs=attribs)
    # Drawn against the way round: the chain must turn it.
    msp.add_line((cx - half, cy + r), (cx + half, cy + r), dxfattribs=attribs)
    msp.add_arc((cx - half, cy), r, 90, 270, dxfattribs=attribs)


def jobplate(msp):
    rounded_rectangle(msp, 0, 0, 160, 100, 10, {"layer": "OUTLINE"})
    cut = {"layer": "CUTOUTS"}
    slot(msp, -45, 20, 30, 12, cut)
    rounded_rectangle(msp, 45, 20, 30, 20, 5, cut)
    msp.add_circle((0, 30), 10, dxfattribs=cut)
    for k in range(6):
        a = math.radians(90 + 60 * k)
        msp.add_circle((20 * math.cos(a), -22 + 20 * math.sin(a)), 2.5, dxfattribs={"layer": "HOLES"})
    for x in (65, -65):
        msp.add_circle((x, -35), 3, dxfattribs={"layer": "HOLES"})
    msp.add_point((0, 0), dxfattribs={"layer": "MARKS"})


def panel(msp):
    on0 = {"layer": "0"}
    for a, b in (((-60, -40), (60, -40)), ((60, -40), (60, 40)), ((60, 40), (-60, 40)), ((-60, 40), (-60, -40))):
        msp.add_line(a, b, dxfattribs=on0)
    rounded_rectangle(msp, -20, 0, 50, 36, 5, on0)
    msp.add_circle((-20, 0), 8, dxfattribs=on0)
    slot(msp, 35, 15, 20, 8, on0)
    for x in (52, -52):
        for y in (32, -32):
            msp.add_circle((x, y), 2, dxfattribs=on0)


def pockets(msp):
    rounded_rectangle(msp, 0, 0, 160, 100, 10, {"layer": "OUTLINE"})
    poc = {"layer": "POCKETS"}
    rounded_rectangle(msp, -40, 15, 60, 40, 8, poc)
    msp.add_circle((-40, 15), 6, dxfattribs=poc)
    # The L: 40 x 40 less its upper right quarter, the inner corner rounded by an arc of 10.
    for a, b in (((15, -10), (55, -10)), ((55, -10), (55, 10)), ((55, 10), (45, 10)),
                 ((35, 20), (35, 30)), ((35, 30), (15, 30)), ((15, 30), (15, -10))):
        msp.add_line(a, b, dxfattribs=poc)
    msp.add_arc((45, 20), 10, 180, 270, dxfattribs=poc)
    for k in range(6):
        a, b = math.radians(60 * k), math.radians(60 * (k + 1))
        msp.add_line((15 * math.cos(a), -28 + 15 * math.sin(a)), (15 * math.cos(b), -28 + 15 * math.sin(b)),
                     dxfattribs=poc)
    for x in (70, -70):
        msp.add_circle((x, -40), 2.5, dxfattribs={"layer": "HOLES"})


def helix(msp):
    rounded_rectangle(msp, 0, 0, 200, 120, 10, {"layer": "OUTLINE"})
    cut = {"layer": "CUTOUTS"}
    msp.add_circle((-70, 25), 12, dxfattribs=cut)
    msp.add_circle((-70, -30), 3.7, dxfattribs=cut)
    msp.add_circle((0, 25), 20, dxfattribs=cut)
    msp.add_circle((0, 25), 8, dxfattribs=cut)
    poc = {"layer": "POCKETS"}
    rounded_rectangle(msp, 55, 20, 60, 40, 8, poc)
    msp.add_circle((45, 20), 7, dxfattribs=poc)
    for a, b in (((30, -38.7), (70, -38.7)), ((70, -38.7), (70, -31.3)), ((70, -31.3), (30, -31.3)),
                 ((30, -31.3), (30, -38.7))):
        msp.add_line(a, b, dxfattribs=poc)


def sieve(msp):
    rounded_rectangle(msp, 0, 0, 240, 160, 10, {"layer": "OUTLINE"})
    holes = {"layer": "HOLES"}
    for i in range(66):
        for j in range(64):
            msp.add_circle((-110 + 2.2 * i, -70 + 2.2 * j), 0.75, dxfattribs=holes)
    for i in range(6):
        for j in range(35):
            msp.add_circle((40 + 4 * i, -68 + 4 * j), 1.25, dxfattribs=holes)
    cut = {"layer": "CUTOUTS"}
    rounded_rectangle(msp, 90, 30, 30, 20, 5, cut)
    slot(msp, 90, -30, 40, 12, cut)


def open_chain(msp):
    """A square of 40 whose last side stops 1 short."""
    for a, b in (((0, 0), (40, 0)), ((40, 0), (40, 40)), ((40, 40), (0, 40)), ((0, 40), (0, 1))):
        msp.add_line(a, b)


def branch(msp):
    """A square of 40 with a line from a corner to its middle."""
    for a, b in (((0, 0), (40, 0)), ((40, 0), (40, 40)), ((40, 40), (0, 40)), ((0, 40), (0, 0)), ((0, 0), (20, 20))):
        msp.add_line(a, b)


def main():
    out = sys.argv[1]
    for name, build in (("jobplate", jobplate), ("panel", panel), ("pockets", pockets), ("helix", helix),
                        ("sieve", sieve), ("open", open_chain), ("branch", branch)):
        doc = ezdxf.new("R2010", setup=False)
        doc.units = ezdxf.units.MM
        for layer in ("OUTLINE", "CUTOUTS", "HOLES", "MARKS", "POCKETS"):
            doc.layers.add(layer)
        build(doc.modelspace())
        doc.saveas(os.path.join(out, name + ".dxf"))


main()
