#!/usr/bin/python3
"""Writes the test drawings for vorldxf with ezdxf, a DXF library of its own.

make_drawings.py OUTDIR [NAME ...]    (all of them without a NAME)

Every good drawing is in millimetres and has one closed outline on layer OUTLINE; its other
entities are on other layers. The outlines have no re-entrant sharp corner on the side they are
cut from, so that a cutter of 10 can reach the whole outline (outside, and inside where a case
cuts inside). array.dxf (for GET only) has no outline: blocks in blocks, rows and columns and a
mirror. lifted.dxf adds entities that leave the XY plane, long.dxf a spline of more fit
points than the canon holds. The bad drawings are for the messages: not a DXF, a binary DXF, a
DXF without entities, an outline with a gap of 0.5, more points than there are names.
"""
import math
import os
import sys

import ezdxf


def new_drawing():
    doc = ezdxf.new("R2010", setup=False)
    doc.units = ezdxf.units.MM
    doc.header["$MEASUREMENT"] = 1
    for layer in ("OUTLINE", "HOLES", "MARKS", "SKETCH", "OTHER", "TABS", "MIRROR"):
        doc.layers.add(layer)
    return doc


def on(layer):
    return {"layer": layer}


def plate(msp):
    """A plate 140 x 90 with corner fillets of 10 and a bump on its top edge: a convex arc of 20
    about (0, 45) that meets the edge through two concave fillets of 8, all joins tangent."""
    outline = on("OUTLINE")
    # The concave fillets touch the edge y = 45 (centres at y = 53) and the bump's circle from
    # outside: their centres lie 20 + 8 = 28 from (0, 45).
    xf = math.sqrt(28.0**2 - 8.0**2)
    touch = math.degrees(math.atan2(8.0, xf))
    msp.add_line((-60, -45), (60, -45), dxfattribs=outline)
    msp.add_arc((60, -35), 10, 270, 0, dxfattribs=outline)
    msp.add_line((70, -35), (70, 35), dxfattribs=outline)
    msp.add_arc((60, 35), 10, 0, 90, dxfattribs=outline)
    msp.add_line((60, 45), (xf, 45), dxfattribs=outline)
    msp.add_arc((xf, 53), 8, 180 + touch, 270, dxfattribs=outline)
    msp.add_arc((0, 45), 20, touch, 180 - touch, dxfattribs=outline)
    msp.add_arc((-xf, 53), 8, 270, 360 - touch, dxfattribs=outline)
    # Drawn from the corner towards the fillet: the chain must turn it round.
    msp.add_line((-60, 45), (-xf, 45), dxfattribs=outline)
    msp.add_arc((-60, 35), 10, 90, 180, dxfattribs=outline)
    msp.add_line((-70, 35), (-70, -35), dxfattribs=outline)
    msp.add_arc((-60, -35), 10, 180, 270, dxfattribs=outline)
    msp.add_circle((-40, 0), 8, dxfattribs=on("HOLES"))
    msp.add_circle((40, 0), 8, dxfattribs=on("HOLES"))
    msp.add_point((0, -20), dxfattribs=on("MARKS"))


def bulge(msp):
    """A closed LWPOLYLINE: a straight bottom, a half circle bulging out on the right (tangent to
    the bottom), a concave arc of 60 degrees along the top and a convex arc on the left."""
    points = [
        (-50, -30, 0, 0, 0.0),
        (50, -30, 0, 0, 1.0),
        (50, 30, 0, 0, -math.tan(math.radians(15))),
        (-50, 30, 0, 0, 0.3),
    ]
    msp.add_lwpolyline(points, format="xyseb", close=True, dxfattribs=on("OUTLINE"))
    # An old-style 2D POLYLINE, open, its second segment bulged.
    msp.add_polyline2d([(0, -60, 0, 0, 0.0), (30, -60, 0, 0, 0.5), (60, -80, 0, 0, 0.0)],
                       format="xyseb", dxfattribs=on("SKETCH"))


def slot(msp):
    """A slot 80 long and 20 wide: two lines and two half circles; the top line is drawn
    against the direction of the chain."""
    outline = on("OUTLINE")
    msp.add_line((-30, -10), (30, -10), dxfattribs=outline)
    msp.add_arc((30, 0), 10, 270, 90, dxfattribs=outline)
    msp.add_line((-30, 10), (30, 10), dxfattribs=outline)
    msp.add_arc((-30, 0), 10, 90, 270, dxfattribs=outline)


def flange(msp):
    """A flange of 120: six bolt holes of 10 on a circle of 90 and a centre bore of 40."""
    msp.add_circle((0, 0), 60, dxfattribs=on("OUTLINE"))
    for k in range(6):
        a = math.radians(15 + 60 * k)
        msp.add_circle((45 * math.cos(a), 45 * math.sin(a)), 5, dxfattribs=on("HOLES"))
    msp.add_circle((0, 0), 20, dxfattribs=on("HOLES"))


def block(doc, msp):
    """A lug (a 40 x 20 rectangle under a half circle of 20) as a BLOCK with its base point at
    (5, 5), inserted twice: on layer OUTLINE at (-40, -30) turned 30 degrees, and on layer OTHER
    at (50, 20) turned 120 degrees and scaled 1.5. The lug's outline is on layer 0, so it takes
    the layer of each INSERT; its hole is on HOLES and stays there."""
    lug = doc.blocks.new("LUG", base_point=(5, 5))
    lug.add_line((0, 0), (40, 0))
    lug.add_line((40, 0), (40, 20))
    lug.add_arc((20, 20), 20, 0, 180)
    lug.add_line((0, 20), (0, 0))
    lug.add_circle((20, 20), 5, dxfattribs=on("HOLES"))
    msp.add_blockref("LUG", (-40, -30), dxfattribs={"layer": "OUTLINE", "rotation": 30})
    msp.add_blockref("LUG", (50, 20),
                     dxfattribs={"layer": "OTHER", "rotation": 120, "xscale": 1.5, "yscale": 1.5})


def array(doc, msp):
    """Blocks in blocks, rows and columns, a mirror: a HOLE block (a circle of 3 on layer 0)
    inserted in 2 rows of 3 on HOLES, turned 10 degrees; a TAB block (a 30 x 20 rectangle with a
    quarter round corner and a HOLE in it, all on layer 0) inserted turned 45 degrees on TABS and
    mirrored (x scale -1) on MIRROR."""
    hole = doc.blocks.new("HOLE")
    hole.add_circle((0, 0), 3)
    tab = doc.blocks.new("TAB", base_point=(0, 0))
    tab.add_line((0, 0), (30, 0))
    tab.add_line((30, 0), (30, 15))
    tab.add_arc((25, 15), 5, 0, 90)
    tab.add_line((25, 20), (0, 20))
    tab.add_line((0, 20), (0, 0))
    tab.add_blockref("HOLE", (15, 10))
    grid = msp.add_blockref("HOLE", (-60, -40), dxfattribs={"layer": "HOLES", "rotation": 10})
    grid.grid(size=(2, 3), spacing=(15, 20))
    msp.add_blockref("TAB", (20, 10), dxfattribs={"layer": "TABS", "rotation": 45})
    msp.add_blockref("TAB", (-20, 10), dxfattribs={"layer": "MIRROR", "xscale": -1})


def cam(msp):
    """A cam: a SPLINE through 19 fit points r = 47.5 - 7.5 cos 2t (t = 0 to 180 degrees), its
    end tangents given, closed by an ARC of 40 about the origin, the joins tangent. The SPLINE
    also carries the control points a CAD program would write. On SKETCH a SPLINE with control
    points only."""
    fit = []
    for k in range(19):
        t = math.radians(10 * k)
        r = 47.5 - 7.5 * math.cos(2 * t)
        fit.append((r * math.cos(t), r * math.sin(t), 0.0))
    frame = msp.add_cad_spline_control_frame(fit, tangents=[(0, 1), (0, -1)],
                                             dxfattribs=on("OUTLINE"))
    frame.fit_points = fit
    frame.dxf.start_tangent = (0, 1, 0)
    frame.dxf.end_tangent = (0, -1, 0)
    msp.add_arc((0, 0), 40, 180, 360, dxfattribs=on("OUTLINE"))
    sketch = msp.add_spline(dxfattribs=on("SKETCH"))
    sketch.control_points = [(-60, -60, 0), (-40, -70, 0), (-20, -50, 0), (0, -70, 0)]
    sketch.knots = [0, 0, 0, 0, 1, 1, 1, 1]
    sketch.dxf.degree = 3


def long_spline(msp):
    """A half disc of 50: a SPLINE of 40 fit points on the half circle (more than a spline may
    hold, so the import reduces it) closed by the diameter."""
    fit = [(50 * math.cos(math.pi * k / 39), 50 * math.sin(math.pi * k / 39), 0.0) for k in range(40)]
    msp.add_spline(fit, dxfattribs=on("OUTLINE"))
    msp.add_line((-50, 0), (50, 0), dxfattribs=on("OUTLINE"))


def lifted(msp):
    """The slot, and on SKETCH entities that leave the XY plane: a LINE rising to z = 5, a CIRCLE
    standing upright and a 3D POLYLINE. Their handles go to lifted.handles, one a line."""
    slot(msp)
    sketch = on("SKETCH")
    rising = msp.add_line((0, 0, 0), (10, 10, 5), dxfattribs=sketch)
    upright = msp.add_circle((0, 0, 0), 5, dxfattribs={"layer": "SKETCH", "extrusion": (1, 0, 0)})
    bent = msp.add_polyline3d([(0, 0, 0), (10, 0, 0), (10, 10, 10)], dxfattribs=sketch)
    msp.add_point((0, -30), dxfattribs=on("MARKS"))
    return [rising.dxf.handle, upright.dxf.handle, bent.dxf.handle]


def points(msp, count):
    """`count` POINTs on MARKS, in rows of 100 one apart."""
    for k in range(count):
        msp.add_point((k % 100 - 50, k // 100 - 50), dxfattribs=on("MARKS"))


def open_outline(msp):
    """A square of 50 whose last line stops 0.5 short of the first corner."""
    outline = on("OUTLINE")
    msp.add_line((0, 0), (50, 0), dxfattribs=outline)
    msp.add_line((50, 0), (50, 50), dxfattribs=outline)
    msp.add_line((50, 50), (0, 50), dxfattribs=outline)
    msp.add_line((0, 50), (0, 0.5), dxfattribs=outline)


def s_edge(msp):
    """A plate 80 x 30 whose top edge is an S: a SPLINE from (40, 30) to (-40, 30) through
    (20, 42), (0, 30) and (-20, 18), bending one way and then the other, between two lines."""
    outline = on("OUTLINE")
    msp.add_line((-40, 0), (40, 0), dxfattribs=outline)
    msp.add_line((40, 0), (40, 30), dxfattribs=outline)
    msp.add_spline([(40, 30), (20, 42), (0, 30), (-20, 18), (-40, 30)], dxfattribs=outline)
    msp.add_line((-40, 30), (-40, 0), dxfattribs=outline)


def fillet(msp):
    """A plate 60 x 40 whose top right corner is a fillet of radius 0.75: a cutter of 1.5 fits it
    exactly, inside."""
    outline = on("OUTLINE")
    msp.add_line((-30, -20), (30, -20), dxfattribs=outline)
    msp.add_line((30, -20), (30, 19.25), dxfattribs=outline)
    msp.add_arc((29.25, 19.25), 0.75, 0, 90, dxfattribs=outline)
    msp.add_line((29.25, 20), (-30, 20), dxfattribs=outline)
    msp.add_line((-30, 20), (-30, -20), dxfattribs=outline)


def tip(msp):
    """A triangle with a tip of 30 degrees at (60, 0), its other corners at (0, +-16.08): a start
    point out along the tip's axis has the tip itself as the nearest point of the outline."""
    outline = on("OUTLINE")
    half = 60 * math.tan(math.radians(15))
    corners = [(60, 0), (0, half), (0, -half)]
    for p, q in zip(corners, corners[1:] + corners[:1]):
        msp.add_line(p, q, dxfattribs=outline)


def ell(msp):
    """An L of two arms 20 wide in a square of 40: cut inside, its corner at (0, 0) turns away
    from the cutter, and a start point inside on its bisector has that corner as the nearest point."""
    corners = [(20, -20), (20, 0), (0, 0), (0, 20), (-20, 20), (-20, -20)]
    for p, q in zip(corners, corners[1:] + corners[:1]):
        msp.add_line(p, q, dxfattribs=on("OUTLINE"))


def saved(build, fmt="asc"):
    """A writer of one drawing made by build(doc, msp)."""
    def write(path):
        doc = new_drawing()
        build(doc, doc.modelspace())
        doc.saveas(path, fmt=fmt)
    return write


def write_lifted(path):
    doc = new_drawing()
    handles = lifted(doc.modelspace())
    doc.saveas(path)
    with open(path[:-len(".dxf")] + ".handles", "w") as listing:
        listing.write("".join(handle + "\n" for handle in handles))


def write_text(path):
    with open(path, "w") as text:
        text.write("This is a shopping list, not a drawing.\nbolts M6 x 20\n")


DRAWINGS = {
    "s_edge": saved(lambda doc, msp: s_edge(msp)),
    "fillet": saved(lambda doc, msp: fillet(msp)),
    "tip": saved(lambda doc, msp: tip(msp)),
    "ell": saved(lambda doc, msp: ell(msp)),
    "plate": saved(lambda doc, msp: plate(msp)),
    "bulge": saved(lambda doc, msp: bulge(msp)),
    "slot": saved(lambda doc, msp: slot(msp)),
    "flange": saved(lambda doc, msp: flange(msp)),
    "block": saved(block),
    "cam": saved(lambda doc, msp: cam(msp)),
    "array": saved(array),
    "long": saved(lambda doc, msp: long_spline(msp)),
    "lifted": write_lifted,
    # 300 points outrun one letter's 255 names; 26 letters of 255 names are too few for 6631.
    "points": saved(lambda doc, msp: points(msp, 300)),
    "toomany": saved(lambda doc, msp: points(msp, 26 * 255 + 1)),
    "open": saved(lambda doc, msp: open_outline(msp)),
    "empty": saved(lambda doc, msp: None),
    # A real binary DXF: it starts with the sentinel "AutoCAD Binary DXF\r\n\x1a\x00".
    "binary": saved(lambda doc, msp: slot(msp), fmt="bin"),
    "notdxf": write_text,
}


def main():
    if len(sys.argv) < 2:
        sys.stderr.write("usage: make_drawings.py OUTDIR [NAME ...]\n")
        return 2
    out, names = sys.argv[1], sys.argv[2:] or list(DRAWINGS)
    unknown = [name for name in names if name not in DRAWINGS]
    if unknown:
        sys.stderr.write(f"make_drawings.py: no drawing {' '.join(unknown)}\n")
        return 2
    os.makedirs(out, exist_ok=True)
    for name in names:
        DRAWINGS[name](os.path.join(out, name + ".dxf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
