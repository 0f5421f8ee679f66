# The points of a G-code program at z = 0 against the rectangle 0 <= x <= 30, 0 <= y <= 20:
# how many of them, but the first and the last, are not 5 from it (within the 0.001 of three
# decimals), how far they reach, and whether the path ends where it began.
BEGIN { z = "none"; n = 0 }
/^\(/ { next }
{
    moved = 0
    for (i = 1; i <= NF; i++) {
        c = substr($i, 1, 1); v = substr($i, 2) + 0
        if (c == "X") { x = v; moved = 1 } else if (c == "Y") { y = v; moved = 1 } else if (c == "Z") { z = v; moved = 1 }
    }
    if (moved && z != "none" && z == 0) { n++; px[n] = x; py[n] = y }
}
END {
    off = 0; minx = 1e9; maxx = -1e9; miny = 1e9; maxy = -1e9
    for (k = 2; k < n; k++) {
        dx = px[k] < 0 ? -px[k] : (px[k] > 30 ? px[k] - 30 : 0)
        dy = py[k] < 0 ? -py[k] : (py[k] > 20 ? py[k] - 20 : 0)
        d = sqrt(dx * dx + dy * dy)
        if (d < 4.999 || d > 5.001) off++
        if (px[k] < minx) minx = px[k]; if (px[k] > maxx) maxx = px[k]
        if (py[k] < miny) miny = py[k]; if (py[k] > maxy) maxy = py[k]
    }
    many = n > 10 ? "more than 10" : "only " n
    closed = n > 1 && px[1] == px[n] && py[1] == py[n] ? "back at the start" : "not closed"
    printf "%s points at z = 0, %d of them off the cutter radius; x %g to %g, y %g to %g; %s\n", many, off, minx, maxx, miny, maxy, closed
}
