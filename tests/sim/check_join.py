#!/usr/bin/python3
"""Judges vorlsim's cut of several CL data files in turn by the G-code vorlpost joins from them.

check_join.py PROGRAM.ngc REPORT.json x0,y0,z0,x1,y1,z1 STEP R1,R2,...
rs274 (with a home and a tool table of its own) turns the joined program into canonical moves;
each file's part begins at its "(CL DATA: name)" comment after the header, and its flat cutter
has the radius given for it, in order. The moves are cut here into a height field of the stock,
one height per cell of STEP, judged at the cells' centres: each straight move lowers every cell
within R of its path to the lowest point of the path within R of the cell. It fails when a
rapid move meets material more than 0.01 deep, when rs274 stops with an error or the program
holds an arc, or when the volume removed is not the report's within a hundredth of a cell's
column at each cell of the cut's edge.
"""
import json
import math
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "post"))
import check_post  # noqa: E402

TOLERANCE = 0.01


def main():
    program, report_file, stock_text, step_text, radii_text = sys.argv[1:6]
    x0, y0, z0, x1, y1, z1 = (float(v) for v in stock_text.split(","))
    step = float(step_text)
    radii = [float(v) for v in radii_text.split(",")]
    status, lines, errors = check_post.run_rs274("rs274", program)
    if status != 0 or errors:
        return f"rs274 stops with status {status}: " + " | ".join(errors[:3])
    nx, ny = round((x1 - x0) / step), round((y1 - y0) / step)
    cx = x0 + (np.arange(nx) + 0.5) * step
    cy = y0 + (np.arange(ny) + 0.5) * step
    height = np.full((nx, ny), z1)
    call = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_]+)\((.*)\)\s*$")
    at, files, faults = None, -1, []
    for line in lines:
        m = call.match(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "COMMENT" and args.startswith("\"CL DATA:"):
            files += 1
            continue
        if name == "ARC_FEED":
            return "an arc in the program: this judge cuts straight moves only"
        if name not in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            continue
        end = np.array([float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", args)[:3]])
        start, at = at, end
        if start is None:
            continue
        # The header names every file; the parts begin at the second round of the names.
        part = max(0, files - (len(radii) - 1))
        r = radii[min(part, len(radii) - 1)]
        i = slice(max(0, int((min(start[0], end[0]) - r - x0) / step) - 1), int((max(start[0], end[0]) + r - x0) / step) + 2)
        j = slice(max(0, int((min(start[1], end[1]) - r - y0) / step) - 1), int((max(start[1], end[1]) + r - y0) / step) + 2)
        px, py = np.meshgrid(cx[i], cy[j], indexing="ij")
        d = end[:2] - start[:2]
        a = d @ d
        ex, ey = start[0] - px, start[1] - py
        c = ex * ex + ey * ey - r * r
        if a == 0.0:
            inside = c <= 0.0
            t0 = np.zeros_like(c)
            t1 = np.ones_like(c)
        else:
            b = 2.0 * (d[0] * ex + d[1] * ey)
            disc = b * b - 4.0 * a * c
            root = np.sqrt(np.maximum(disc, 0.0))
            t0, t1 = (-b - root) / (2 * a), (-b + root) / (2 * a)
            inside = (disc >= 0.0) & (t0 <= 1.0) & (t1 >= 0.0)
            t0, t1 = np.clip(t0, 0.0, 1.0), np.clip(t1, 0.0, 1.0)
        low = np.minimum(start[2] + t0 * (end[2] - start[2]), start[2] + t1 * (end[2] - start[2]))
        low = np.maximum(low, z0)
        cells = height[i, j]
        if name == "STRAIGHT_TRAVERSE":
            hit = inside & (cells > low + TOLERANCE)
            if hit.any():
                faults.append(f"the rapid {tuple(start)} to {tuple(end)} meets material "
                              f"{float((cells - low)[hit].max()):.3f} deep")
        height[i, j] = np.where(inside, np.minimum(cells, low), cells)
    removed = float((z1 - height).sum()) * step * step
    want = json.load(open(report_file))["volume_removed"]
    # A cell on the cut's edge may fall either way, by its centre: allow a hundredth of them.
    edge = int(((height < z1) != np.roll(height < z1, 1, axis=0)).sum() + ((height < z1) != np.roll(height < z1, 1, axis=1)).sum())
    allowed = 0.01 * edge * step * step * (z1 - z0)
    if abs(removed - want) > allowed:
        faults.append(f"the program removes {removed:.3f}, the report says {want:.3f} (within {allowed:.3f})")
    if faults:
        return "\n".join(faults)
    print(f"{program}: {removed:.3f} removed, as the report says; no rapid meets the stock")
    return 0


if __name__ == "__main__":
    sys.exit(main())
