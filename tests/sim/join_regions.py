#!/usr/bin/python3
"""Writes the regions the two programs join_a.src and join_b.src mean to cut, from their geometry:
A's slot (10,10) to (30,10), radius 3, to Z -2; B's hole of 4 at (45,25) to Z -6 and its slot
(40,32) to (55,32), radius 2, to Z -3. Each slot is a pocket, its ends in chords of 1 degree."""
import math
def stadium(x0, x1, y, r, n=90):
    pts = []
    for k in range(n + 1):
        a = -math.pi / 2 + math.pi * k / n
        pts.append((x1 + r * math.cos(a), y + r * math.sin(a)))
    for k in range(n + 1):
        a = math.pi / 2 + math.pi * k / n
        pts.append((x0 + r * math.cos(a), y + r * math.sin(a)))
    return pts
print("VORL REGIONS 1\nTOP 0")
for name, depth, pts in (("A1", -2, stadium(10, 30, 10, 3)), ("B2", -3, stadium(40, 55, 32, 2))):
    print(f"POCKET {name} DEPTH {depth} CORNERS {len(pts)}")
    for x, y in pts:
        print(f"{x:.6f} {y:.6f}")
print("HOLE B1 DEPTH -6 AT 45 25 DIAMETER 4\nEND")
