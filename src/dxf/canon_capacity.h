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

// Section 1 numbers its statements in a 16-bit word and stops reading past the largest.
constexpr long most_statements = 32766;

// What statements take of one run of Section 1. The names it makes for geometry given in place
// (7680 a run) run out only after the canon's words would: each takes a whole entry.
struct CanonNeed {
    long words = 0;
    long statements = 0;
};
CanonNeed canon_need(const std::vector<Statement>& statements);

// Empty when one run of Section 1 holds the need; otherwise how much is needed, how much there
// is and what to do.
std::string capacity_fault(const CanonNeed& need);
std::string capacity_fault(const std::vector<Statement>& statements);

} // namespace vorl::dxf
