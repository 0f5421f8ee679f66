// The vocabulary codes that the programs test, each tied to its word by its place in VORL.TBL.
#pragma once

#include "types.h"

namespace vorl::code {

// ORDER: every constant here stands at a fixed place of data/VORL.TBL; test_vocabulary checks
// each one against its word, so neither may be reordered alone.

constexpr Token major_base = token::major_class << 8;       // 512 + its ordinal in section 1
constexpr Token minor_base = token::minor_class << 8;       // 768 + its ordinal in section 2
constexpr Token function_base = token::function_class << 8; // 1792 + its ordinal in section 3

// The vocabulary index of a word: the subtype of a CL record of type 1 or 2, and the first word
// of a minor-word parameter slot.
constexpr int vocabulary_index(Token code) { return code & 0xFF; }

// Major words (section 1).
constexpr Token point_def = 512;        // PNT: point definition
constexpr Token line_def = 513;         // LIN: line definition
constexpr Token circle_def = 514;       // CIR: circle definition
constexpr Token vector_def = 515;       // VEC: vector definition
constexpr Token matrix_def = 516;       // MAT: matrix definition
constexpr Token spline_def = 517;       // SPL: spline definition
constexpr Token plane_def = 519;        // PLN: plane definition
constexpr Token reference_system = 520; // REF: local coordinates by a matrix, or OFF
constexpr Token tra = 521;              // TRA: output transformation (matrix, ON, OFF)
constexpr Token copy = 522;             // CPY: repeat an indexed block of CL records
constexpr Token idx = 523;              // IDX: open or close an indexed block
constexpr Token gto = 524;              // GTO: go to a point
constexpr Token gdl = 525;              // GDL: go by a vector
constexpr Token from = 526;             // FROM: start point
constexpr Token rapid = 530;            // RPD: the next move is rapid; plotted dashed (subtype 18)
constexpr Token go = 535;               // GO: to the drive and check surfaces
constexpr Token glf = 536;              // GLF: contour to the left
constexpr Token grt = 537;              // GRT: contour to the right
constexpr Token gfw = 538;              // GFW: contour forward
constexpr Token gbk = 539;              // GBK: contour back
constexpr Token poc = 540;              // POC: pocket
constexpr Token hlx = 541;              // HLX: helical ramp inside a circle
constexpr Token scalar_def = 545;       // SCL: scalar definition
constexpr Token canon_print = 546;      // PRT: print canon entries; writes no record
constexpr Token fin = 547;              // FIN: end of the part program; end record (subtype 35)
constexpr Token pno = 548;              // PNO: text, the part title the plotter shows (subtype 36)
constexpr Token ppr = 549;              // PPR: text for the post processor (subtype 37)
constexpr Token display_mode = 550;     // VCR: plotter display mode by its first value (subtype 38)
constexpr Token feed = 551;             // FED: feed rate; pocketing writes it (subtype 39)
constexpr Token tlf = 555;              // TLF: contouring mode, tool left
constexpr Token trg = 556;              // TRG: contouring mode, tool right
constexpr Token ton = 557;              // TON: contouring mode, tool on
constexpr Token cutr = 558;             // CUTR: cutter diameter, corner radius, height
constexpr Token ps = 559;               // PS: part surface plane
constexpr Token idv = 561;              // IDV: direction of travel by a vector
constexpr Token idp = 562;              // IDP: direction of travel toward a point
constexpr Token arc = 564;              // ARC: arc motion
constexpr Token cycle_off = 567;        // CCO: cycle off (subtype 55)
constexpr Token cycle = 568;            // CYC: cycle on, by a cycle minor word (subtype 56)
constexpr Token obtain = 570;           // OBT: one canonical value of an entry as a scalar
constexpr Token pattern_def = 572;      // PAT: pattern definition
constexpr Token plt = 573;              // PLT: plot matrix, ON, OFF or pen colour (subtype 61)
constexpr Token rem = 574;              // REM: text, a remark that Section 2 ignores
constexpr Token ins = 575;              // INS: text inserted by the post processor (subtype 63)
constexpr Token bmill = 580;            // BMILL: ball mill boundary (subtype 68)
constexpr Token thk = 581;              // THK: stock on part, drive and check surfaces
constexpr Token get = 582;              // GET: include a source file; writes no record
// Post-processor words that the G-code post maps (each writes a record of its index).
constexpr Token spindle = 518;         // SPN: spindle speed and direction
constexpr Token auxiliary = 527;       // AUX: auxiliary function
constexpr Token coolant = 528;         // CLN: coolant
constexpr Token delay = 531;           // DLY: delay
constexpr Token dwell = 532;           // DWL: dwell
constexpr Token program_stop = 533;    // STP: program stop
constexpr Token optional_stop = 534;   // OPS: optional stop
constexpr Token tool_number = 544;     // TNO: tool number
constexpr Token load_tool = 552;       // LTL: load tool
constexpr Token tool_length = 553;     // TLO: tool length offset
constexpr Token offset_register = 554; // OFST: offset register
constexpr Token program_end = 571;     // END: end of program

// Minor words (section 2).
constexpr Token xl = 768;               // XL: larger X of two solutions
constexpr Token xs = 769;               // XS: smaller X
constexpr Token yl = 770;               // YL: larger Y
constexpr Token ys = 771;               // YS: smaller Y
constexpr Token zl = 772;               // ZL: larger Z
constexpr Token zs = 773;               // ZS: smaller Z
constexpr Token intersection = 774;     // INT
constexpr Token tgt = 775;              // TGT: tangent
constexpr Token present_position = 776; // PRE: an arc starts at the tool position
constexpr Token left = 777;             // LFT: left side
constexpr Token right = 778;            // RGT: right side
constexpr Token angle = 779;            // ANG
constexpr Token normal = 780;           // PERP
constexpr Token parallel = 781;         // PARL
constexpr Token translation = 783;      // TRN
constexpr Token unit = 785;             // UNIT: unit vector
constexpr Token xy_rotation = 787;      // XYR: rotation about Z
constexpr Token yz_rotation = 788;      // YZR: rotation about X
constexpr Token zx_rotation = 789;      // ZXR: rotation about Y
constexpr Token scale = 790;            // SCL
constexpr Token all = 791;              // ALL: every canon entry
constexpr Token larger = 792;           // LGE: larger circle
constexpr Token smaller = 793;          // SMA: smaller circle
constexpr Token inverse = 794;          // INV: inverse matrix
constexpr Token three_planes = 795;     // PL3: frame from three planes
constexpr Token three_points = 796;     // PT3: frame from three points
constexpr Token off = 797;              // OFF (index 29 in CL records)
constexpr Token on = 798;               // ON (index 30 in CL records)
constexpr Token to = 799;               // TO: the default surface modifier
constexpr Token clw = 800;              // CLW: clockwise
constexpr Token ccw = 801;              // CCW: counter-clockwise
constexpr Token past = 802;             // PAST
constexpr Token cross = 803;            // CROS: cross product
constexpr Token add = 804;              // ADD
constexpr Token subtract = 805;         // SUB
constexpr Token multiply = 806;         // MPY
constexpr Token inside = 807;           // IN: cutter inside the circle
constexpr Token outside = 808;          // OUT: cutter outside the circle
// Cycle words of the CYC record; the plotter marks each cycle point by them.
constexpr Token cycle_bore = 809;        // BOR: index 41, a rectangle (cycle type 3)
constexpr Token cycle_drill = 810;       // DRL: index 42, a diamond (cycle type 2)
constexpr Token cycle_peck = 811;        // PEK: index 43, no mark (cycle type 15)
constexpr Token cycle_tap = 812;         // TAP: index 44, a triangle (cycle type 4)
constexpr Token cycle_counterbore = 819; // CBOR: index 51, an octagon (cycle type 5)
constexpr Token per_minute = 813;        // IPM: feed per minute
constexpr Token per_revolution = 814;    // IPR: feed per revolution
constexpr Token revolutions = 815;       // RPM: spindle speed in revolutions per minute
constexpr Token spindle_stop = 818;      // SPS: spindle stop
constexpr Token grid = 832;              // GRID: grid pattern
constexpr Token redefine = 833;          // REV: redefine an existing name

// Function words (section 3), in the order that the arithmetic evaluates them.
constexpr Token fn_abs = 1792;   // ABS: absolute value
constexpr Token fn_sqrt = 1793;  // SQR: square root
constexpr Token fn_sin = 1794;   // SIN: sine of degrees
constexpr Token fn_cos = 1795;   // COS: cosine of degrees
constexpr Token fn_atan = 1796;  // ATN: arc tangent in degrees
constexpr Token fn_exp = 1797;   // EXP: exponential
constexpr Token fn_log10 = 1798; // LGD: common logarithm
constexpr Token fn_log = 1799;   // LOG: natural logarithm
constexpr Token fn_trunc = 1800; // INT: truncation toward zero
constexpr Token fn_sign = 1801;  // SGN: transfer of sign, SGN(a:b)
constexpr Token fn_mod = 1802;   // MOD: remainder, MOD(a:b)
constexpr Token fn_min = 1803;   // MIN: minimum, MIN(a:b)
constexpr Token fn_max = 1804;   // MAX: maximum, MAX(a:b)

} // namespace vorl::code
