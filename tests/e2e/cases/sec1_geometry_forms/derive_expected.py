#!/usr/bin/env python3
"""Works out the expected files of the case with one of every geometry form apart from vorlsec1
(see tests/tools/sec1_expected.py for the arithmetic). Run it in this folder; it rewrites
expected.out, expected.forms.PRO.txt and expected.forms.CAN.txt."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from sec1_expected import *  # noqa: E402,F401,F403

canon = []
g = {}
isn = 2


def define(name, type_word, values):
    global isn
    isn += 1
    canon.append((name, type_word, values, isn))
    g[name] = values


def point_circle(p):
    return p[0:3] + [0.0, 0.0, 1.0, 0.0]


def value_line(x1, y1, x2, y2):
    return two_point_line([f(x1), f(y1), 0.0], [f(x2), f(y2), 0.0])


define("C1", CIRCLE, circle(0, 0, 5))
define("C2", CIRCLE, circle(8, 0, 5))
define("C4", CIRCLE, circle(20, 0, 2))
define("L1", LINE, value_line(0, 0, 10, 0))
define("L2", LINE, value_line(0, 0, 0, 10))
define("L3", LINE, value_line(0, 3, 10, 3))
define("L15", LINE, value_line(6, 0, 0, 6))
define("E1", LINE, unit([1.0, 0.0, 0.0]) + [1.0])
define("E2", LINE, unit([0.0, 2.0, 0.0]) + [4.0])  # d as written: the plane y = 4
define("E3", LINE, unit([0.0, 0.0, 1.0]) + [3.0])
define("P1", POINT, [1.0, 2.0, 0.0])
define("P2", POINT, [1.0, 2.0, 3.0])
define("P3", POINT, g["P2"])
define("P4", POINT, g["C2"][0:3])
define("P5", POINT, point_on_circle(g["C1"], 30))
define("P6", POINT, mat_solve([g["E1"][0:3], g["E2"][0:3], g["E3"][0:3]], [g["E1"][3], g["E2"][3], g["E3"][3]]))
t = f(f(30) * DEGREES)
define("P7", POINT, [f(10 * cos(t)), f(10 * sin(t)), 0.0])
define("P8", POINT, line_line(g["L2"], g["L3"]))
define("P9", POINT, prefer("XL", *circle_line(g["C1"], g["L3"])))
define("P10", POINT, prefer("YS", *circle_circle(g["C1"], g["C2"])))
define("P11", POINT, g["P1"][0:2] + [7.0])
define("V1", VECTOR, [1.0, 2.0, 3.0])
define("V2", VECTOR, [0.0, 0.0, 2.0])
define("V3", VECTOR, cross(g["V1"], g["V2"]))
define("V4", VECTOR, add(g["V1"], g["V2"]))
define("V5", VECTOR, sub(g["V1"], g["P1"]))
define("V6", VECTOR, unit(g["V3"]))
define("V7", VECTOR, scale(0.5, g["V1"]))
normal = g["L1"][0:3]
define("V8", VECTOR, scale(-1.0, normal) if f(normal[1] * 1.0) < 0.0 else normal)  # turned to larger Y
direction = cross(g["E1"][0:3], g["E2"][0:3])
define("V9", VECTOR, scale(-1.0, direction) if f(direction[2] * -1.0) < 0.0 else direction)  # smaller Z
define("V10", VECTOR, sub(g["P2"], g["P1"]))
define("L4", LINE, g["L3"])
define("L5", LINE, two_point_line(g["P1"], g["P6"]))
a, b = g["L1"][0], g["L1"][1]
define("L6", LINE, through([-b, a, 0.0], g["P1"]))
define("L7", LINE, through(g["L3"][0:3], g["P1"]))
foot = nearest_on_circle(g["P7"], g["C1"])
define("L8", LINE, two_point_line(g["P7"], foot))
define("L9", LINE, through(unit([f(foot[0] - g["P7"][0]), f(foot[1] - g["P7"][1]), 0.0]), g["P7"]))
define("L10", LINE, angle_line(g["P1"], 30))
define("L11", LINE, angle_line(g["P1"], 30, g["L5"]))
define("L12", LINE, common_tangent(point_circle(g["P7"]), None, g["C1"], "RGT"))
define("L13", LINE, common_tangent(g["C1"], "RGT", g["C4"], "LFT"))
define("L14", LINE, offset(g["L2"], "XL", 2.5))
define("E4", LINE, g["E3"])
p1 = g["P1"]
define("E5", LINE, through(unit(cross(sub(g["P4"], p1), sub(g["P2"], p1))), p1))
define("E6", LINE, through(g["E3"][0:3], g["P11"]))
define("E7", LINE, through(unit(g["V3"]), g["P1"]))
define("E8", LINE, through(unit(cross(g["E1"][0:3], g["E3"][0:3])), g["P2"]))
moved = offset(g["E3"], "ZS", 1.0)
define("E9", LINE, unit(moved[0:3]) + [moved[3]])
define("C5", CIRCLE, g["C2"])
define("C6", CIRCLE, g["C1"][0:6] + [2.5])
define("C7", CIRCLE, g["P2"] + [0.0, 0.0, 1.0, 4.0])
define("C8", CIRCLE, g["P1"] + [0.0, 0.0, 1.0, length([f(g["P4"][0] - p1[0]), f(g["P4"][1] - p1[1]), 0.0])])
define("C9", CIRCLE, circle_through_three(g["P1"], g["P4"], g["P8"]))
l3 = g["L3"]
define("C10", CIRCLE, in_xy(g["P1"], abs(f(l3[3] - dot(l3[0:3], g["P1"])))))
reach = length([f(g["C1"][0] - g["P7"][0]), f(g["C1"][1] - g["P7"][1]), 0.0])
define("C11", CIRCLE, in_xy(g["P7"], f(reach + 5.0)))
define("C12", CIRCLE, in_xy(g["P7"], f(reach - 5.0)))
l1 = g["L1"]
e = f(dot(l1[0:3], g["P1"]) - l1[3])
towards_p = l1[0:3] + [f(l1[3] + 3.0) if e >= 0.0 else f(l1[3] - 3.0)]  # L moved by r towards P1
define("C13", CIRCLE, in_xy(prefer("XL", *circle_line(g["P1"] + [0.0, 0.0, 1.0, 3.0], towards_p)), 3.0))
define("C14", CIRCLE, in_xy(line_line(moved_towards(g["L2"], "XL", 1.0), moved_towards(g["L1"], "YL", 1.0)), 1.0))
define("C15", CIRCLE, circle_tangent_to_three_lines([g["L2"], g["L1"], g["L15"]], ["XL", "YL", "XS"]))
define("C16", CIRCLE, in_xy(prefer_b("XL", *circle_circle(g["P1"] + [0.0, 0.0, 1.0, 5.0],
                                                           g["P4"] + [0.0, 0.0, 1.0, 5.0])), 5.0))
grown = g["C1"][0:6] + [f(g["C1"][6] + 1.0)]
define("C17", CIRCLE, in_xy(prefer("YL", *circle_line(grown, moved_towards(g["L2"], "XL", 1.0))), 1.0))
shrunk = g["C2"][0:6] + [f(g["C2"][6] - 1.0)]
define("C18", CIRCLE, in_xy(prefer("YL", *circle_circle(grown, shrunk)), 1.0))


def fails(construction):
    try:
        construction()
    except (AssertionError, TypeError):
        return True
    return False


# The failing forms, each checked to fail by the same rules.
circles_apart = lambda: circle_circle(g["P1"] + [0.0, 0.0, 1.0, 2.0], g["P4"] + [0.0, 0.0, 1.0, 2.0])
assert fails(circles_apart)
assert fails(lambda: common_tangent(g["C1"], "RGT", g["C2"], "LFT"))  # the circles overlap
assert fails(lambda: circle_circle(g["C1"], g["C4"]))
assert unit(cross(sub(g["P1"], g["P1"]), sub(g["P2"], g["P1"]))) is None
isn = 69  # after the remark and the four failing forms
define("V11", VECTOR, sub(g["V1"], g["V1"]))
assert unit(g["V11"]) is None
errors = {
    66: ["IMPOSSIBLE GEOMETRY ", "CIRCLE GENERATION ERROR "],
    67: ["LINE GENERATION ERROR "],
    68: ["IMPOSSIBLE GEOMETRY "],
    69: ["PLANE DEFINITION ERROR"],
    71: ["VECTOR DEFINITION ERROR "],
    72: ["DOUBLY DEFINED"],
}



# A check in double precision of the tangencies: centre distances equal the radii.
def side(line, p):
    return line[0] * p[0] + line[1] * p[1] - line[3]


assert abs(abs(side(g["L12"], g["C1"])) - 5) < 1e-4 and abs(side(g["L12"], g["P7"])) < 1e-4
assert abs(abs(side(g["L13"], g["C1"])) - 5) < 1e-4 and abs(abs(side(g["L13"], g["C4"])) - 2) < 1e-4
assert abs(g["C15"][6] - (6 - 3 * math.sqrt(2))) < 1e-5
c9 = g["C9"]
for p in ("P1", "P4", "P8"):
    assert abs(math.hypot(g[p][0] - c9[0], g[p][1] - c9[1]) - c9[6]) < 1e-4

write_expected("forms.src", canon, failed={66, 67, 68, 69, 71}, errors=errors)
