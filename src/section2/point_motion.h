// Point-to-point motion: GTO, FROM and GDL, each one motion record.
#pragma once

namespace vorl::sec2 {

struct Section2;

// GTO/name and FROM/name with a named point, vector or pattern (every point of the pattern in
// one record): type 5, subtype 5 for GTO and 3 for FROM. "FROM/GTO ERROR" otherwise.
bool gto_statement(Section2& run);
bool from_statement(Section2& run);

// GDL/d (d times the tool axis) or GDL/name (its first three values): one move by that delta.
// "GDL/ FAILED " otherwise.
bool gdl_statement(Section2& run);

} // namespace vorl::sec2
