#!/usr/bin/python3
"""Numbers of a drawing come back from Section 1 as the very REAL of the drawing's value.

check_numbers.py BIN_DIR: draws POINTs at values whose nearest REAL no digit-by-digit reading of
their nearest decimal gives, and others, writes them with vorldxf, runs vorlsec1 and compares the
bits of every canon point with the REAL nearest to the drawing's value."""
import os
import struct
import subprocess
import sys
import tempfile

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dxfjudge import read_canon  # noqa: E402

VALUES = [0.1, 0.001, 0.3, 123.456, -77.7777, 1.0e-5, 12345.678, 3.14159265, -0.000123, 99.99999,
          65.4321, 0.7, 1.1, 2.675, -8.125, 1000.001, 0.0000001, 4096.5, 7.1234567, -150.25,
          1983.3284, -1983.3284, 2047.9999, -4321.0123, 9876.5432, 0.0003]


def real_bits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        doc = ezdxf.new("R2010")
        msp = doc.modelspace()
        for k, x in enumerate(VALUES):
            msp.add_point((x, VALUES[-1 - k]))
        doc.saveas(os.path.join(work, "numbers.dxf"))
        subprocess.run([f"{bin_dir}/vorldxf", "--program", "numbers.dxf", "-o", "numbers.src"], cwd=work,
                       check=True)
        run = subprocess.run([f"{bin_dir}/vorlsec1", "numbers.src"], cwd=work, capture_output=True, text=True)
        if run.returncode != 0 or " ****   0 ERRORS ****" not in run.stdout:
            print(run.stdout)
            return 1
        points = [e for e in read_canon(os.path.join(work, "numbers.CAN")) if e.kind == 0]
        faults = 0
        if len(points) != len(VALUES):
            print(f"{len(points)} points in the canon, {len(VALUES)} drawn")
            return 1
        for k, e in enumerate(points):
            for got, want in ((e.values[0], VALUES[k]), (e.values[1], VALUES[-1 - k])):
                if real_bits(got) != real_bits(want):
                    print(f"{e.label}: {want!r} came back as {got!r}, not the REAL {struct.unpack('<f', struct.pack('<f', want))[0]!r}")
                    faults += 1
        print("OK" if faults == 0 else f"{faults} values changed", f"({2 * len(VALUES)} values)")
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
