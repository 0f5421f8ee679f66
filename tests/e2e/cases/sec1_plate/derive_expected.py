#!/usr/bin/env python3
"""Works out the expected files of the plate case apart from vorlsec1 (see tests/tools/
sec1_expected.py for the arithmetic). Run it in this folder; it rewrites expected.out,
expected.plate.PRO.txt and expected.plate.CAN.txt."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from sec1_expected import *  # noqa: E402,F401,F403

canon = []
g = {}


def define(isn, name, type_word, values):
    canon.append((name, type_word, values, isn))
    g[name] = values


define(4, "F1", LINE, unit([0.0, 0.0, 1.0]) + [-5.0])
define(5, "C1", CIRCLE, circle(0, 0, 30))
define(6, "C2", CIRCLE, circle(100, 0, 15))
define(7, "L1", LINE, common_tangent(g["C1"], "RGT", g["C2"], "RGT"))
define(8, "L2", LINE, common_tangent(g["C1"], "LFT", g["C2"], "LFT"))
define(9, "P5", POINT, [-60.0, -40.0, 20.0])
define(10, "L3", LINE, common_tangent(g["P5"] + [0.0, 0.0, 1.0, 0.0], None, g["C1"], "RGT"))
define(11, "C3", CIRCLE, g["C1"][0:6] + [20.0])
for isn, name, angle in ((12, "P1", 45), (13, "P2", 135), (14, "P3", 225), (15, "P4", 315)):
    define(isn, name, POINT, point_on_circle(g["C3"], angle)[0:2] + [5.0])
define(16, "V1", VECTOR, [0.0, 0.0, -15.0])
define(17, "V2", VECTOR, [0.0, 0.0, 15.0])
define(29, "a0", POINT, [0.0, 0.0, 50.0])  # GTO/0,0,50, under the first generated name


# A check in double precision: each line touches its circles, the bolt holes lie on radius 20.
def side(line, p):
    return line[0] * p[0] + line[1] * p[1] - line[3]


for line, c in (("L1", "C1"), ("L1", "C2"), ("L2", "C1"), ("L2", "C2"), ("L3", "C1")):
    assert abs(side(g[line], g[c]) - g[c][6]) < 1e-4, (line, c)
assert abs(side(g["L3"], g["P5"])) < 1e-4
for name in ("P1", "P2", "P3", "P4"):
    assert abs(math.hypot(g[name][0], g[name][1]) - 20.0) < 1e-4

write_expected("plate.src", canon, failed=set(), errors={})
