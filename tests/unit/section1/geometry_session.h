// A canon, reporter and geometry context for definition tests, with helpers to state entries.
#pragma once

#include "geometry_dispatch.h"

#include "../shared/statement_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace vorl::testing {

// Stamped on the session's reporter and on the lines error() expects, so the two can be compared
// as whole text.
constexpr int session_isn = 7;

inline std::string error(int number, const std::string& message) { return error_line(number, session_isn, message); }

// Ends just after the equals sign; the caller adds the arguments and calls done().
inline StatementBuilder named(Token major, char letter, int number)
{
    StatementBuilder b(major);
    b.name(letter, number).equals();
    return b;
}

// Members are built in declaration order, so geometry must stay below the canon and errors it is
// built from.
struct GeometrySession {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;
    sec1::GeometryContext geometry{canon, errors};

    GeometrySession()
    {
        // The reporter keeps a pointer to this object's own console.
        errors.out = &console;
        errors.isn = session_isn;
    }

    bool dispatch(Statement statement) { return sec1::dispatch_geometry(statement, geometry); }

    // Stores an entry of the given type word and values directly, as a definition would.
    void put(char letter, int number, Word type, std::initializer_list<Real> values)
    {
        CanonEntry entry;
        entry.set_header(token::name_token(letter, number), type);
        // Values are numbered from 1, not 0.
        int n = 1;
        for (Real v : values)
            entry.set_value(n++, v);
        EXPECT_TRUE(canon.store(entry, 0, errors));
    }

    int index_of(char letter, int number) const { return canon.lookup(token::name_token(letter, number)); }

    Word type_of(char letter, int number) const
    {
        int index = index_of(letter, number);
        // An index of 0 or less means the name is absent, which is answered with type word 0.
        return index > 0 ? canon.word(index + 1) : Word{0};
    }

    std::vector<Real> stored(char letter, int number) const
    {
        std::vector<Real> values;
        int index = index_of(letter, number);
        // Stops at the first value number without a value; an absent name skips the loop and gives
        // an empty vector.
        for (int n = 1; index > 0 && canon.value(index, n); ++n)
            values.push_back(*canon.value(index, n));
        return values;
    }
};

inline void expect_values(const std::vector<Real>& actual, const std::vector<Real>& expected, Real tolerance)
{
    // Leaves only this helper on a mismatch, before the loop could index past the shorter vector;
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "value " << k + 1;
}

} // namespace vorl::testing
