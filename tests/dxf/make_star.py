#!/usr/bin/python3
"""make_star.py DIR SEED...: for each seed DIR/star<SEED>.dxf, a star of 3 to 9 points on layer
OUTLINE, its tips at radius 60 and its inner corners between 25 and 45, every corner turned a
little off the even spacing; the sides are lines, or segments of a closed polyline of which some
bulge either way. The same seed gives the same drawing. Sharp tips, corners turning nearly back
on themselves and arcs meeting arcs at every angle: the profile's corner rules meet all of them."""
import math
import os
import random
import sys

import ezdxf


def star(seed, path):
    random.seed(seed)
    n = random.randint(3, 9)
    doc = ezdxf.new('R2010')
    m = doc.modelspace()
    pts = []
    for k in range(2 * n):
        a = 2 * math.pi * k / (2 * n) + random.uniform(-0.1, 0.1)
        r = (60 if k % 2 == 0 else random.uniform(25, 45))
        pts.append((r * math.cos(a), r * math.sin(a)))
    kind = random.choice(['lines', 'bulge'])
    if kind == 'lines':
        for i in range(len(pts)):
            m.add_line(pts[i], pts[(i + 1) % len(pts)], dxfattribs={'layer': 'OUTLINE'})
    else:
        m.add_lwpolyline([(x, y, 0, 0, random.choice([0, 0, 0.2, -0.15])) for x, y in pts], format='xyseb',
                         close=True, dxfattribs={'layer': 'OUTLINE'})
    doc.saveas(path)


if __name__ == "__main__":
    for seed in sys.argv[2:]:
        star(int(seed), os.path.join(sys.argv[1], f"star{seed}.dxf"))
