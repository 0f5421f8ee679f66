#!/usr/bin/python3
"""Judges vorlsim's JSON report of slot.src from the geometry alone.

check_slot.py REPORT.json crossing|clear
The slot: centre line (10,15) to (50,15), flat cutter radius 5, depth 2, in the stock
0,0,-10 to 60,30,0 at a grid of 0.1. The third rapid (ISN 13) runs at Z -1 along Y 25 across
the whole stock ("crossing", with --floor -1.5 under the slot); with the stock cut to Y 19 it
misses it ("clear", with --floor -2 at the slot's depth).
"""
import json, math, sys

report = json.load(open(sys.argv[1]))
case = sys.argv[2]
faults = []

def expect(what, got, want, tol=0.0):
    if not (abs(got - want) <= tol if isinstance(want, float) else got == want):
        faults.append(f"{what}: {got}, not {want}")

step, y_top = 0.1, (30.0 if case != "clear" else 19.0)
ny = round(y_top / step)
expect("nx", report["grid"]["nx"], 600)
expect("ny", report["grid"]["ny"], ny)
# The stadium's cells by their centres, counted here.
cells = 0
for i in range(600):
    x = (i + 0.5) * step
    for j in range(ny):
        y = (j + 0.5) * step
        t = min(max(x, 10.0), 50.0)
        if math.hypot(x - t, y - 15.0) <= 5.0:
            cells += 1
slot = cells * step * step * 2.0
analytic = 10 * 2 * 40 + math.pi * 100 * 2 / 4
if case == "crossing":
    expect("slot against D h L + pi D^2 h / 4", slot, analytic, (2 * 40 + math.pi * 10) * 2 * step)
strip = 60 * 10 * 1.0 if case == "crossing" else 0.0
expect("volume removed", report["volume_removed"], slot + strip, 1e-3)
expect("cutting length", report["cutting_length"], 7.0 + 40.0 + 7.0, 1e-6)
expect("cutting minutes", report["cutting_minutes"], 54.0 / 200.0, 1e-9)
rapid = report["faults"]["rapid_into_stock"]
if case == "crossing":
    expect("rapid moves", rapid["moves"], 1)
    first = rapid["first"] or {}
    expect("rapid ISN", first.get("isn"), 14)
    expect("rapid depth", first.get("depth"), 1.0, 1e-6)
    # The deepest place first met: the first cell of the strip beside the slot.
    expect("rapid x", first.get("x"), 0.05, 1e-6)
    expect("rapid y", first.get("y"), 20.05, 1e-6)
else:
    expect("rapid moves", rapid["moves"], 0)
floor = report["faults"]["below_floor"]
if case == "crossing":
    # The plunge, the slot and the way up reach below -1.5.
    expect("floor moves", floor["moves"], 3)
    expect("floor ISN", floor["first"]["isn"], 6)
    expect("floor z", floor["first"]["z"], -2.0, 1e-6)
else:
    expect("floor moves", floor["moves"], 0)
expect("fault", report["fault"], case != "clear")
for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
