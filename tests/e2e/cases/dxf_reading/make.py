#!/usr/bin/python3
"""The drawings of the case, made by ezdxf: make.py FOLDER.

square.dxf  a 40 square on layer OUTLINE; a sheet frame and a title line in paper space (the
            active layout's own and a second layout's); a note as MTEXT in a frame (text, no geometry)
long.dxf    the square, its note's text 2006 characters on one line (written by hand: ezdxf
            splits long text)
late.dxf    the square with a line after its EOF (by hand: ezdxf writes nothing after EOF)
flat.dxf    R12: a 2-D POLYLINE at elevation 5 and one with a repeated vertex
"""
import sys

import ezdxf

folder = sys.argv[1]


def square(msp):
    msp.add_lwpolyline([(0, 0), (40, 0), (40, 40), (0, 40)], close=True, dxfattribs={"layer": "OUTLINE"})


doc = ezdxf.new("R2010")
msp = doc.modelspace()
square(msp)
note = msp.add_mtext("a note of the part", dxfattribs={"layer": "NOTES", "insert": (5, 50)})
note.set_bg_color(None, text_frame=True)
sheet = doc.layout("Layout1")
sheet.add_lwpolyline([(0, 0), (297, 0), (297, 210), (0, 210)], close=True)
sheet.add_line((0, 20), (297, 20))
second = doc.layouts.new("Second")
second.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
doc.saveas(f"{folder}/square.dxf")
with open(f"{folder}/square.dxf") as made:
    text = made.read()
value = "\n  1\na note of the part\n"
assert value in text
with open(f"{folder}/long.dxf", "w") as long:
    long.write(text.replace(value, "\n  1\n" + "x" * 2006 + "\n"))

doc = ezdxf.new("R2010")
square(doc.modelspace())
doc.saveas(f"{folder}/late.dxf")
with open(f"{folder}/late.dxf", "a") as late:
    late.write("saved again by hand\n")

doc = ezdxf.new("R12")
msp = doc.modelspace()
lifted = msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], dxfattribs={"layer": "LIFTED"})
lifted.dxf.elevation = (0, 0, 5)
msp.add_polyline2d([(0, 0), (10, 0), (10, 0), (10, 10)], dxfattribs={"layer": "FLAT"})
doc.saveas(f"{folder}/flat.dxf")
