#!/usr/bin/python3
"""Measures a square and a circle in an ORBISCO picture, decoded here from the PNG bytes alone.

  measure_proportions.py PICTURE.PNG     the square and the circle must keep their proportions
  measure_proportions.py --self-test DIR the judge must reject stretched pictures it writes itself

The picture holds a square and, right of it, a circle (a polygon of many sides), each drawn on
its own, the axes at the origin and the border along the edges. Every lit pixel off the border is
grouped into 8-connected shapes; the two largest are the square (left) and the circle (right).
The square passes when its pixels lie on the four sides of its bounding box and the box is as
high as it is wide (within a pixel); the circle when its box is as high as wide and every pixel
lies within 1.5 pixels of one radius about the box's centre.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if colour_type != 3 or interlace != 0:
        raise ValueError("expected an indexed, non-interlaced PNG")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        bpp = max(1, depth // 8)
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        per_byte = 8 // depth
        rows.append([(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                     for x in range(width)])
    return width, height, rows


def write_png(path, width, height, lit):
    """A two-colour picture of the given lit pixels, for the self-test."""
    raw = b""
    for y in range(height):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if (x, y) in lit:
                row[x // 8] |= 0x80 >> (x % 8)
        raw += b"\x00" + bytes(row)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
                  + chunk(b"PLTE", b"\x00\x00\x00\xff\xff\xff") + chunk(b"IDAT", zlib.compress(raw))
                  + chunk(b"IEND", b""))


def shapes(width, height, rows):
    lit = {(x, y) for y in range(1, height - 1) for x in range(1, width - 1) if rows[y][x] != 0}
    found = []
    while lit:
        stack = [lit.pop()]
        shape = set(stack)
        while stack:
            x, y = stack.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n in lit:
                        lit.remove(n)
                        shape.add(n)
                        stack.append(n)
        found.append(shape)
    return sorted(found, key=len, reverse=True)


def box(shape):
    xs = [x for x, _ in shape]
    ys = [y for _, y in shape]
    return min(xs), min(ys), max(xs), max(ys)


def judge(path):
    width, height, rows = read_png(path)
    found = shapes(width, height, rows)
    if len(found) < 2:
        return ["fewer than two shapes in the picture"]
    square, circle = sorted(found[:2], key=lambda s: box(s)[0])
    faults = []
    x0, y0, x1, y1 = box(square)
    w, h = x1 - x0, y1 - y0
    off_sides = [p for p in square if p[0] not in (x0, x1) and p[1] not in (y0, y1)]
    if off_sides:
        faults.append(f"square: {len(off_sides)} pixels off its sides")
    if abs(w - h) > 1:
        faults.append(f"square: {w + 1} x {h + 1} pixels")
    x0, y0, x1, y1 = box(circle)
    w, h = x1 - x0, y1 - y0
    if abs(w - h) > 1:
        faults.append(f"circle: {w + 1} x {h + 1} pixels")
    cx, cy, radius = (x0 + x1) / 2, (y0 + y1) / 2, (w + h) / 4
    worst = max(abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - radius) for x, y in circle)
    if worst > 1.5:
        faults.append(f"circle: a pixel {worst:.2f} pixels off the radius {radius:.1f}")
    print(f"{path}: square {box(square)}, circle {box(circle)}: " + ("; ".join(faults) or "round and square"))
    return faults


def self_test(folder):
    """Pictures stretched by 6.6 % in y, as the design's mapping makes them, must fail."""
    import math
    failed = 0
    for stretch, should_pass in ((1.0, True), (1.066, False), (1.0 / 1.066, False)):
        lit = set()
        for t in range(400):  # the square's sides, 100 pixels wide
            s = t / 4
            for x, y in ((50 + s, 50), (150, 50 + s), (150 - s, 150), (50, 150 - s)):
                lit.add((round(x), round(50 + (y - 50) * stretch)))
        for k in range(2000):  # the circle, radius 60
            a = 2 * math.pi * k / 2000
            lit.add((round(300 + 60 * math.cos(a)), round(100 + 60 * math.sin(a) * stretch)))
        path = f"{folder}/stretched_{stretch:.3f}.png"
        write_png(path, 400, 300, lit)
        passed = not judge(path)
        if passed != should_pass:
            print(f"self-test: the picture stretched {stretch:.3f} {'failed' if should_pass else 'passed'}")
            failed += 1
    return failed


if __name__ == "__main__":
    if sys.argv[1] == "--self-test":
        sys.exit(1 if self_test(sys.argv[2]) else 0)
    sys.exit(1 if judge(sys.argv[1]) else 0)
