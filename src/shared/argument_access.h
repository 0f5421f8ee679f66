// The argument readers of definition statements and the reference system they read through.
#pragma once

#include "canon.h"
#include "statement.h"
#include "vector_lib.h"

namespace vorl {

struct ErrorReporter;

// A local coordinate system: definitions are read and written in it while the canon always
// holds base coordinates. Off at start; Section 2 never switches it on.
struct ReferenceSystem {
    Transform forward; // local to base
    Transform inverse; // base to local
    bool on = false;
};

// Geometry about to be stored, in local coordinates, becomes base coordinates; chosen by the
// major word of the definition (points, vectors, lines and planes, circles, patterns).
void convert_stored(const ReferenceSystem& reference, Token major, CanonEntry& entry);
// Geometry fetched from the canon becomes local coordinates; chosen by its type word.
void convert_fetched(const ReferenceSystem& reference, CanonEntry& entry);

// Fetches the named entry (a spline as a reference to it) and converts it to local coordinates.
// False, with no message, when the name is not in the canon.
bool fetch_entry(const Canon& canon, const ReferenceSystem& reference, Token name, CanonEntry& slot);

// Reads the arguments of one statement by token position (from 1, like the token list). A
// position outside the token list reads as token 0, which no reader accepts. Readers that
// report print their message through the error reporter and answer false.
class ArgumentReader {
public:
    ArgumentReader(const Statement& statement, const Canon& canon, const ReferenceSystem& reference,
                   ErrorReporter& errors)
        : statement_(statement), canon_(canon), reference_(reference), errors_(errors)
    {
    }

    Token token(int position) const;

    // "," or reports "COMMA EXPECTED; NOT FOUND ".
    bool comma(int position);
    // The end of statement or reports "EOL EXPECTED; NOT FOUND ".
    bool end(int position);
    // A number token; its REAL from the number table. No message.
    bool value(int position, Real& v) const;
    bool comma_value(int position, Real& v);
    // The entry named by the token, fetched and converted; no message when it is not a name or
    // not in the canon.
    bool entry(int position, CanonEntry& slot) const;
    bool comma_entry(int position, CanonEntry& slot);

    const Statement& statement() const { return statement_; }
    ErrorReporter& errors() { return errors_; }

private:
    const Statement& statement_;
    const Canon& canon_;
    const ReferenceSystem& reference_;
    ErrorReporter& errors_;
};

// A circle lying parallel to the XY plane: its axis has |k| of 0.999995 or more.
bool is_flat_circle(const CanonEntry& entry);

// Minor words 768 to 773 (XL XS YL YS ZL ZS): axis 1 to 3, sign +1.0 for the larger, -1.0 for
// the smaller.
bool axis_selector(Token token, int& axis, Real& sign);

} // namespace vorl
