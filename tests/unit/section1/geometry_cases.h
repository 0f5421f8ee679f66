// Test support for the geometry definitions: a canon of known operands stored directly, and
// definition statements written as argument text ("XL,C1,L4") turned into tokens by hand.
#pragma once

#include "geometry_dispatch.h"

#include "../shared/statement_builder.h"

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::sec1::testing {

using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

// Major and minor word codes as the design fixes them.
constexpr Token PNT = 512, LIN = 513, CIR = 514, VEC = 515, PLN = 519, REF = 520, GTO = 524;
constexpr int isn = 7;

inline const std::map<std::string, Token>& minor_words()
{
    static const std::map<std::string, Token> words = {
        {"XL", 768},   {"XS", 769},  {"YL", 770},  {"YS", 771},  {"ZL", 772},   {"ZS", 773},   {"INT", 774},
        {"TGT", 775},  {"LFT", 777}, {"RGT", 778}, {"ANG", 779}, {"PERP", 780}, {"PARL", 781}, {"TRN", 783},
        {"UNIT", 785}, {"XYR", 787}, {"LGE", 792}, {"SMA", 793}, {"OFF", 797},  {"CROS", 803}, {"ADD", 804},
        {"SUB", 805},  {"MPY", 806}, {"IN", 807},  {"OUT", 808}, {"REV", 833},
    };
    return words;
}

// Argument text, items separated by commas: numbers, minor words by name, and names such as P12
// (a letter and a number).
inline StatementBuilder& add_arguments(StatementBuilder& b, std::string_view text)
{
    std::size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string item(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!first)
            b.comma();
        first = false;
        if (!item.empty()) {
            auto word = minor_words().find(item);
            if (word != minor_words().end())
                b.token(word->second);
            else if (std::isupper(static_cast<unsigned char>(item[0])))
                b.name(item[0], std::stoi(item.substr(1)));
            else
                b.value(std::stof(item));
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return b;
}

// MAJOR/X1=arguments.
inline Statement definition(Token major, std::string_view arguments)
{
    StatementBuilder b(major);
    b.name('X', 1).equals();
    return add_arguments(b, arguments).done();
}

struct Stored {
    char letter;
    int number;
    Word type;
    std::vector<Real> values;
};

constexpr Real root_half = 0.70710678f; // 1 / sqrt 2

// The operands every case may name, stored without the definition routines.
inline const std::vector<Stored>& world()
{
    constexpr Word point = 0x0008, vector = 0x0308, line = 0x010A, circle = 0x0210, matrix = 0x041A;
    static const std::vector<Stored> entries = {
        {'P', 1, point, {0, 0, 0}},
        {'P', 2, point, {2, 0, 0}},
        {'P', 3, point, {0, 2, 0}},
        {'P', 4, point, {4, 0, 0}},
        {'P', 5, point, {-10, 0, 0}},
        {'P', 6, point, {5, 0, 0}},
        {'P', 7, point, {3, 4, 0}},
        {'P', 8, point, {1, 2, 3}},
        {'P', 9, point, {10, 0, 0}},
        {'P', 10, point, {0, 0, 5}},
        {'V', 1, vector, {1, 0, 0}},
        {'V', 2, vector, {0, 1, 0}},
        {'V', 3, vector, {0, 0, 0}},
        {'V', 4, vector, {3, 4, 0}},
        {'L', 1, line, {0, 1, 0, 0}},                             // y = 0
        {'L', 2, line, {1, 0, 0, 0}},                             // x = 0
        {'L', 3, line, {1, 0, 0, 5}},                             // x = 5
        {'L', 4, line, {0, 1, 0, 3}},                             // y = 3
        {'L', 5, line, {root_half, root_half, 0, 4 * root_half}}, // x + y = 4
        {'L', 6, line, {0, 1, 0, 1}},                             // y = 1
        {'L', 7, line, {1, 0, 0, 2}},                             // x = 2
        {'Q', 1, line, {0, 0, 1, 3}},                             // z = 3
        {'Q', 2, line, {0, 0, -1, -3}},                           // z = 3, normal down
        {'Q', 3, line, {0, 1, 0, 2}},                             // y = 2
        {'Q', 4, line, {1, 0, 0, 1}},                             // x = 1
        {'Q', 5, line, {0, 0.6f, 0.8f, 2}},                       // sloped: not a line
        {'Q', 6, line, {1, 0, 0, 3}},                             // x = 3
        {'C', 1, circle, {0, 0, 0, 0, 0, 1, 5}},
        {'C', 2, circle, {0, 0, 0, 0, 0, 1, 3}},
        {'C', 3, circle, {1, 2, 3, 0, 0, 1, 2}},
        {'C', 4, circle, {0, 0, 0, 0, 0, 1, 2}},
        {'C', 5, circle, {10, 0, 0, 0, 0, 1, 2}},
        {'C', 6, circle, {0, 0, 0, 1, 0, 0, 2}}, // axis along X
        {'C', 7, circle, {3, 0, 0, 0, 0, 1, 4}},
        {'C', 8, circle, {0, 0, 0, 0, 0, 1, 1}},
        {'C', 9, circle, {20, 0, 0, 0, 0, 1, 1}},
        {'C', 10, circle, {3, 0, 0, 0, 0, 1, 2}},
        {'M', 1, matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
    };
    return entries;
}

// A canon holding the world, a reporter writing to a string, and the dispatcher's context.
struct Session {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;
    GeometryContext geometry{canon, errors};

    Session()
    {
        errors.out = &console;
        for (const Stored& s : world()) {
            CanonEntry entry;
            entry.set_header(token::name_token(s.letter, s.number), s.type);
            for (std::size_t k = 0; k < s.values.size(); ++k)
                entry.set_value(static_cast<int>(k) + 1, s.values[k]);
            canon.store(entry, 0, errors);
        }
        errors.isn = isn;
    }

    bool dispatch(Statement statement) { return dispatch_geometry(statement, geometry); }

    // The values stored under a name, empty when it is not in the canon.
    std::vector<Real> stored(char letter, int number) const
    {
        std::vector<Real> values;
        int index = canon.lookup(token::name_token(letter, number));
        for (int n = 1; index > 0 && canon.value(index, n); ++n)
            values.push_back(*canon.value(index, n));
        return values;
    }

    Word stored_type(char letter, int number) const
    {
        int index = canon.lookup(token::name_token(letter, number));
        return index > 0 ? canon.word(index + 1) : Word{0};
    }
};

// The console lines of the given messages, numbered from 1.
inline std::string errors_shown(const std::vector<std::string>& messages)
{
    std::string text;
    for (std::size_t k = 0; k < messages.size(); ++k)
        text += error_line(static_cast<int>(k) + 1, isn, messages[k]);
    return text;
}

} // namespace vorl::sec1::testing
