// The canon print statement: canonical forms listed on the console for the part programmer.
#pragma once

#include "geometry_dispatch.h"

#include <iosfwd>
#include <string>

namespace vorl::sec1 {

// PRT/name, name, ... or PRT/ALL. The statement's tokens from token 2 on are as the lexer's
// first pass left them. Prints nothing at all while the canon is empty; a name that is not in
// the canon is reported with "SYMBOL NOT IN CANON " and the name.
void print_canon(const Statement& statement, GeometryContext& geometry, std::ostream& out);

// The lines of one entry as the statement prints it (none for an entry without values or with a
// name the listing leaves out).
std::string format_canon_entry(const CanonEntry& entry);

// A name as its letter and its number without leading zeros: P7, P0, P120.
std::string name_text(Token name);

} // namespace vorl::sec1
