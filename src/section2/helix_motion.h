// The HLX statement: a helical ramp down inside a circle, a full circle at the bottom, an exit.
#pragma once

namespace vorl::sec2 {

struct Section2;

// HLX/[side,] offset, depth, tolerance, start angle, ramp angle, circle. Writes the dashed mark and
// the move to the centre, the ramp and the bottom circle (each after its circle record) and the
// exit the side word asks for. "BAD INPUT DATA" for arguments of the wrong kind and "HELIX
// GENERATION FAILED " for a helix that cannot be laid out; nothing is written then. Always true.
bool hlx_statement(Section2& run);

} // namespace vorl::sec2
