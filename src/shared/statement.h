// A lexed statement as every stage sees it: the token list and the statement's number table.
#pragma once

#include "types.h"

#include <array>

namespace vorl {

// The REAL values of one statement, indexed from 1; entries are never reused within a statement.
struct NumberTable {
    static constexpr int capacity = 100;
    std::array<Real, capacity + 1> values{};
    int next_free = 1;

    void reset() { next_free = 1; }
    bool full() const { return next_free > capacity; }
    // Appends a value; false (nothing stored) when the table is full.
    bool add(Real value, int& index)
    {
        if (full())
            return false;
        index = next_free++;
        values[static_cast<std::size_t>(index)] = value;
        return true;
    }
    int count() const { return next_free - 1; }
};

// Token list of one statement, indexed from 1 like the design's; token 1 is the major word.
// Room beyond the statement serves as the operator stack and for nested definitions.
struct TokenList {
    static constexpr int capacity = 512;
    std::array<Token, capacity + 1> tokens{};
    int count = 0; // tokens of the statement, the closing line feed included

    Token& operator[](int i) { return tokens[static_cast<std::size_t>(i)]; }
    Token operator[](int i) const { return tokens[static_cast<std::size_t>(i)]; }
};

struct Statement {
    TokenList tokens;
    NumberTable numbers;
};

} // namespace vorl
