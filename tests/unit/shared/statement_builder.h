// Builds lexed statements for the tests: token lists with their number tables, written by hand.
#pragma once

#include "statement.h"
#include "types.h"

#include <initializer_list>
#include <string>

namespace vorl::testing {

// StatementBuilder(512).name('P', 1).equals().values({1, 2, 3}).done() is PNT/P1=1,2,3.
class StatementBuilder {
public:
    explicit StatementBuilder(Token major) { add(major); }

    StatementBuilder& token(Token t)
    {
        add(t);
        return *this;
    }
    StatementBuilder& name(char letter, int number) { return token(token::name_token(letter, number)); }
    StatementBuilder& equals() { return token('='); }
    StatementBuilder& comma() { return token(','); }
    StatementBuilder& value(Real v)
    {
        int index = 0;
        statement_.numbers.add(v, index);
        return token(token::number_token(index));
    }
    // Values separated by commas.
    StatementBuilder& values(std::initializer_list<Real> list)
    {
        bool first = true;
        for (Real v : list) {
            if (!first)
                comma();
            value(v);
            first = false;
        }
        return *this;
    }
    // Closes the statement with the line feed.
    Statement done()
    {
        add(token::line_feed);
        return statement_;
    }

private:
    void add(Token t)
    {
        ++statement_.tokens.count;
        statement_.tokens[statement_.tokens.count] = t;
    }

    Statement statement_;
};

// The error line that the reporter prints for the given running number, ISN and message.
inline std::string error_line(int number, int isn, const std::string& shown)
{
    auto field = [](int value, int width) {
        std::string digits = std::to_string(value);
        return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
    };
    return " **** ERROR #" + field(number, 3) + "; ISN # " + field(isn, 4) + " **** " + shown + "\n";
}

} // namespace vorl::testing
