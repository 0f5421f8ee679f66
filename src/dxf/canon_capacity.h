// What the statements take of Section 1's canon, counted before anything is written.
#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace vorl::dxf {

// Canon words Section 1 stores for one statement: its definition, or the geometry a motion
// statement gives in place (FROM, GTO and PS with numbers).
int canon_words(const Statement& s);

// The words the canon has room for: entries fill words 1 to 32699, and the last must end below it.
int canon_room();

// Empty when the canon holds every entry of the statements; otherwise how many words they need,
// how many there are and what to do.
std::string capacity_fault(const std::vector<Statement>& statements);

} // namespace vorl::dxf
