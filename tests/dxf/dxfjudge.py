"""What the DXF judges share: readers of the canon and CL data files, written here from the file
formats alone, and the drawing's items as ezdxf sees them, blocks exploded into world
coordinates by ezdxf itself."""
import math
import struct

import ezdxf


class BadFile(Exception):
    pass


def verdict(faults, passed):
    """Prints the faults, or the line that says what passed; the exit status."""
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(passed)
    return 0


def read_records(path):
    """The records of a file framed as gfortran's sequential unformatted records: a 32-bit
    little-endian byte count, the bytes, the count again."""
    with open(path, "rb") as f:
        data = f.read()
    records, at = [], 0
    while at < len(data):
        if at + 4 > len(data):
            raise BadFile(f"{path}: {len(data) - at} stray bytes at offset {at}")
        (count,) = struct.unpack_from("<I", data, at)
        end = at + 4 + count
        if count == 0 or end + 4 > len(data):
            raise BadFile(f"{path}: record at offset {at} of {count} bytes runs past the end")
        (again,) = struct.unpack_from("<I", data, end)
        if again != count:
            raise BadFile(f"{path}: record at offset {at}: counts {count} and {again} differ")
        records.append(data[at + 4:end])
        at = end + 4
    return records


def real(words, k):
    """The REAL in words k and k + 1 (from 0) of a list of 16-bit words, low-order word first."""
    return struct.unpack("<f", struct.pack("<HH", words[k], words[k + 1]))[0]


def words_of(record):
    if len(record) % 2:
        raise BadFile("a record of an odd number of bytes")
    return list(struct.unpack(f"<{len(record) // 2}H", record))


class CanonEntry:
    def __init__(self, name, kind, values, raw):
        self.name = name      # the name token, 0 to 65535
        self.kind = kind      # the type code: 0 point, 1 line or plane, 2 circle, 5 spline ...
        self.values = values  # the REAL values (a spline reference keeps its raw words instead)
        self.raw = raw

    @property
    def letter(self):
        return chr((self.name >> 8) - 128) if 128 + 32 <= (self.name >> 8) < 256 else "?"

    @property
    def label(self):
        return f"{self.letter}{self.name & 0xFF}"

    @property
    def helper(self):
        """Names of lower-case letters are those Section 1 makes up for geometry given in place."""
        return self.letter.islower()

    def spline_points(self):
        """(x, y, tx, ty, h) for each point of a spline entry."""
        v = self.values
        return [tuple(v[5 * k:5 * k + 5]) for k in range(len(v) // 5)]


def read_canon(path):
    records = read_records(path)
    if len(records) != 1:
        raise BadFile(f"{path}: {len(records)} records, the canon data file holds one")
    words = words_of(records[0])
    n = words[0]
    if n + 1 != len(words):
        raise BadFile(f"{path}: the count says {n} words, the record holds {len(words) - 1}")
    canon = words[1:]
    entries, i = [], 0
    # The last word is the free word after the entries.
    while i < n - 1:
        if i + 2 > n:
            raise BadFile(f"{path}: entry at word {i + 1} cut short")
        name, type_word = canon[i], canon[i + 1]
        length = type_word & 0xFF
        if length < 2 or i + length > n:
            raise BadFile(f"{path}: entry at word {i + 1} has the bad length {length}")
        body = canon[i + 2:i + length]
        kind = type_word >> 8
        values = [] if kind == 5 and length == 6 else [real(body, k) for k in range(0, len(body) - 1, 2)]
        entries.append(CanonEntry(name, kind, values, body))
        i += length
    return entries


# CL records of type 5 carry tool positions: 3 FROM, 5 GOTO and computed motion, 6 continuation.
POSITION_SUBTYPES = (3, 5, 6)


def read_positions(path):
    """Every tool position of a CL data file in order, as (x, y, z)."""
    positions = []
    for number, record in enumerate(read_records(path), 1):
        words = words_of(record)
        if len(words) < 5 or words[0] != len(words):
            raise BadFile(f"{path}: record {number}: length word {words[0] if words else '-'}"
                          f" for {len(words)} words")
        kind, subtype, data = words[2], words[3], words[5:]
        if kind == 5 and subtype in POSITION_SUBTYPES:
            if len(data) % 6:
                raise BadFile(f"{path}: record {number}: {len(data)} data words are no points")
            for k in range(0, len(data), 6):
                positions.append((real(data, k), real(data, k + 2), real(data, k + 4)))
    return positions


# The drawing's items, in world coordinates:
#   ("point", layer, handle, (x, y))
#   ("line", layer, handle, (x1, y1), (x2, y2))
#   ("arc", layer, handle, (cx, cy), r, start, end)   counter-clockwise from start to end (radians),
#                                                     end > start; a circle runs from 0 to 2 pi
#   ("spline", layer, handle, [(x, y) ...], start tangent or None, end tangent or None,
#    the curve as ezdxf evaluates it, [(x, y) ...] at 4000 parameter steps)
def xy(v):
    return (float(v[0]), float(v[1]))


def drawing_items(path, layer=None):
    doc = ezdxf.readfile(path)
    items = []
    for entity in doc.modelspace():
        collect(entity, entity.dxf.layer, entity.dxf.handle, items)
    if layer is not None:
        items = [item for item in items if item[1] == layer]
    return items


def off_plane(entity):
    """Whether an entity leaves the XY plane (such entities are not imported)."""
    kind = entity.dxftype()
    if kind == "POINT":
        points = [entity.dxf.location]
    elif kind == "LINE":
        points = [entity.dxf.start, entity.dxf.end]
    elif kind in ("ARC", "CIRCLE"):
        extrusion = entity.dxf.extrusion
        if abs(extrusion[0]) > 1e-9 or abs(extrusion[1]) > 1e-9:
            return True
        points = [entity.ocs().to_wcs(entity.dxf.center)]
    elif kind == "SPLINE":
        points = list(entity.fit_points) + list(entity.control_points)
    else:
        return False
    return any(abs(p[2]) > 1e-9 for p in points)


def collect(entity, layer, handle, items):
    kind = entity.dxftype()
    if off_plane(entity):
        return
    if kind == "INSERT":
        # Rows and columns of an INSERT are inserts of their own; entities on layer 0 inside a
        # block take the layer of the INSERT that places them.
        for insert in (entity.multi_insert() if entity.mcount > 1 else [entity]):
            for part in insert.virtual_entities():
                inner = part.dxf.layer
                collect(part, layer if inner == "0" else inner, handle, items)
    elif kind in ("LWPOLYLINE", "POLYLINE"):
        if kind == "POLYLINE" and not entity.is_2d_polyline:
            return
        for part in entity.virtual_entities():
            collect(part, layer, handle, items)
    elif kind == "POINT":
        items.append(("point", layer, handle, xy(entity.dxf.location)))
    elif kind == "LINE":
        items.append(("line", layer, handle, xy(entity.dxf.start), xy(entity.dxf.end)))
    elif kind in ("ARC", "CIRCLE"):
        ocs = entity.ocs()
        centre = xy(ocs.to_wcs(entity.dxf.center))
        r = float(entity.dxf.radius)
        if kind == "CIRCLE":
            items.append(("arc", layer, handle, centre, r, 0.0, 2 * math.pi))
            return
        # ezdxf gives the end points in world coordinates already.
        p, q = xy(entity.start_point), xy(entity.end_point)
        if entity.dxf.extrusion[2] < 0:
            # Seen from above, a mirrored arc runs clockwise: the same arc from its end.
            p, q = q, p
        a = math.atan2(p[1] - centre[1], p[0] - centre[0])
        b = math.atan2(q[1] - centre[1], q[0] - centre[0])
        while b <= a + 1e-12:
            b += 2 * math.pi
        items.append(("arc", layer, handle, centre, r, a, b))
    elif kind == "SPLINE":
        points = [xy(v) for v in (entity.fit_points if entity.fit_point_count()
                                  else entity.control_points)]
        start = xy(entity.dxf.start_tangent) if entity.dxf.hasattr("start_tangent") else None
        end = xy(entity.dxf.end_tangent) if entity.dxf.hasattr("end_tangent") else None
        tool = entity.construction_tool()
        curve = [xy(v) for v in tool.approximate(4000)]
        items.append(("spline", layer, handle, points, start, end, curve))
    else:
        raise BadFile(f"entity {kind} (handle {handle}) is not one the judges know")


def arc_point(centre, r, a):
    return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a))


def matching_spline(entries, points, tol):
    """The canon spline whose points are these, in this order or reversed, and whether reversed."""
    for entry in entries:
        if entry.kind != 5 or entry.helper or not entry.values:
            continue
        stored = [(p[0], p[1]) for p in entry.spline_points()]
        if len(stored) != len(points):
            continue
        for reverse in (False, True):
            wanted = points[::-1] if reverse else points
            if all(math.dist(s, w) <= tol for s, w in zip(stored, wanted)):
                return entry, reverse
    return None, False


# A spline of more points than this is reduced to this many along its curve; those must lie on
# the drawing's curve within LONG_SPLINE_TOL (two cubics through the same points differ by far
# less than that on a smooth curve).
MAX_SPLINE_POINTS = 25
LONG_SPLINE_TOL = 1.0e-3


def polyline_distance(p, line):
    best = math.inf
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
        best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def reduced_spline(splines, fit, curve, tol):
    """The canon spline of MAX_SPLINE_POINTS points from the first fit point to the last (or back)
    on the drawing's curve, and whether it runs backwards; faults when there is none."""
    for entry in splines:
        if entry.kind != 5 or entry.helper or not entry.values:
            continue
        stored = [(p[0], p[1]) for p in entry.spline_points()]
        if len(stored) != MAX_SPLINE_POINTS:
            continue
        for reverse in (False, True):
            first, last = (fit[-1], fit[0]) if reverse else (fit[0], fit[-1])
            if math.dist(stored[0], first) <= tol and math.dist(stored[-1], last) <= tol:
                off = [(k, d) for k, d in ((k, polyline_distance(p, curve)) for k, p in enumerate(stored))
                       if d > LONG_SPLINE_TOL]
                return entry, reverse, [f"point {k + 1} of spline {entry.label} is {d:.6f} off the"
                                        f" drawing's curve" for k, d in off]
    return None, False, []


def unit(v):
    n = math.hypot(v[0], v[1])
    return (v[0] / n, v[1] / n) if n > 0 else v


def canon_spline(entries, item, tol):
    """The canon spline of a drawing's spline item, whether it runs backwards, and what is wrong
    with its points (None when there is no such spline)."""
    fit, curve = item[3], item[6]
    if len(fit) > MAX_SPLINE_POINTS:
        return reduced_spline(entries, fit, curve, tol)
    entry, reverse = matching_spline(entries, fit, tol)
    return entry, reverse, []


def hermite(p0, t0, p1, t1, h, u):
    """The cubic of one spline segment at u (0 to h): from p0 to p1 with the derivatives t0 and
    t1 with respect to the chord-length parameter."""
    s = u / h
    h00 = 2 * s**3 - 3 * s**2 + 1
    h10 = s**3 - 2 * s**2 + s
    h01 = -2 * s**3 + 3 * s**2
    h11 = s**3 - s**2
    return (h00 * p0[0] + h10 * h * t0[0] + h01 * p1[0] + h11 * h * t1[0],
            h00 * p0[1] + h10 * h * t0[1] + h01 * p1[1] + h11 * h * t1[1])


def spline_polyline(entry, step):
    """The canon spline's curve as points no more than about `step` apart along each segment."""
    stored = entry.spline_points()
    out = [(stored[0][0], stored[0][1])]
    for a, b in zip(stored, stored[1:]):
        h = a[4]
        if h <= 0:
            raise BadFile(f"spline {entry.label}: a segment of chord length {h}")
        n = max(4, int(math.ceil(h / step)))
        for k in range(1, n + 1):
            out.append(hermite(a[:2], a[2:4], b[:2], b[2:4], h, h * k / n))
    return out
