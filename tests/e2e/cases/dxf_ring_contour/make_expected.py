# Independent computation of the contour round a circle of radius 10 at the origin, cutter 10,
# outside, climb: clockwise from the east point, six steps of 60 degrees, each check line from
# the step's end to the point 45 degrees behind the step's start, on the offset circle (r 15).
import math
import numpy as np

def section1_value(text):
    f32 = np.float32
    v = f32(0.0)
    i = 0
    while i < len(text) and text[i].isdigit():
        v = f32(f32(int(text[i])) + f32(v * f32(10.0))); i += 1
    if i < len(text) and text[i] == '.':
        i += 1; f = f32(0.1)
        while i < len(text) and text[i].isdigit():
            v = f32(f32(f32(int(text[i])) * f) + v); f = f32(f / f32(10.0)); i += 1
    return v

def plain(v):
    if abs(v) < 1e-9: v = 0.0
    a = np.float32(abs(v))
    if a == 0: return "0"
    sign = "-" if v < 0 else ""
    mag = math.floor(math.log10(float(a)))
    for digits in range(1, 10):
        dec = max(0, digits - 1 - mag)
        s = f"{float(a):.{dec}f}"
        if '.' in s: s = s.rstrip('0').rstrip('.')
        if section1_value(s) == a: return sign + s
    s = f"{float(a):.{max(0, 7 - mag)}f}"
    if '.' in s: s = s.rstrip('0').rstrip('.')
    return sign + s

R = 15.0
out = ["REM/ GEOMETRY OF RING.DXF", "REM/ CIRCLE 20 LAYER 0", "CIR/C1=0,0,10",
       "REM/ L1: the start, across C1", "LIN/L1=15,0,20,0"]
for i in range(1, 7):
    a0 = math.radians(360 - 60 * (i - 1)); a1 = math.radians(360 - 60 * i)
    end = (R * math.cos(a1), R * math.sin(a1)); back = (R * math.cos(a0 + math.pi / 4), R * math.sin(a0 + math.pi / 4))
    out += [f"REM/ L{i + 1}: a step round C1", f"LIN/L{i + 1}=" + ",".join(plain(x) for x in end + back)]
out += ["REM/ CONTOUR OUTSIDE, CUTTER 10", "CUTR/10", "PS/0,0,1,0", "FROM/20,0,10", "GDL/-10", "IDV/-1,0,0", "TLF",
        "GO/TO,C1,ON,L1", "GLF/C1,ON,L2"] + [f"GFW/C1,ON,L{i}" for i in range(3, 8)] + ["GTO/20,0,0", "GDL/10"]
print("\n".join(out))
