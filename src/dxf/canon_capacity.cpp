// Section 1 refuses an entry that would not fit (CANON OVERFLOW) and goes on: a drawing whose
// statements do not fit is refused here instead, whole, with what would help.
#include "canon_capacity.h"

#include "canon.h"

#include <string_view>

namespace vorl::dxf {

namespace {

// The points of "SPL/S1=TGT,tx,ty,x,y,P2,...,Pn,TGT,tx,ty": a name is one, two numbers are one.
int spline_points(std::string_view arguments)
{
    int points = 0, numbers = 0, skip = 0;
    while (!arguments.empty()) {
        const auto comma = arguments.find(',');
        const std::string_view item = arguments.substr(0, comma);
        arguments = comma == std::string_view::npos ? std::string_view{} : arguments.substr(comma + 1);
        if (skip > 0) {
            --skip;
        } else if (item == "TGT") {
            skip = 2;
        } else if (!item.empty() && item[0] >= 'A' && item[0] <= 'Z') {
            ++points;
        } else if (++numbers == 2) {
            ++points;
            numbers = 0;
        }
    }
    return points;
}

// A name: a letter, then digits.
bool is_name(std::string_view s)
{
    if (s.empty() || s[0] < 'A' || s[0] > 'Z')
        return false;
    return s.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// Whether "HLX/[side,]o,t,e,a,b,circle" gives its circle in place ("P1,2.25"), not by a name:
// after the side word (a word, not a name) and the five numbers.
bool helix_circle_in_place(std::string_view arguments)
{
    std::size_t items = 0, from = 0;
    while (from <= arguments.size()) {
        const auto comma = arguments.find(',', from);
        const std::string_view item = arguments.substr(from, comma == std::string_view::npos ? comma : comma - from);
        const bool side = items == 0 && !item.empty() && item[0] >= 'A' && item[0] <= 'Z' && !is_name(item);
        if (!side && ++items > 5)
            return comma != std::string_view::npos || !is_name(item);
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return false;
}

} // namespace

int canon_words(const Statement& s)
{
    if (s.is_text)
        return 0;
    const std::string_view text = s.text;
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return 0;
    const std::string_view word = text.substr(0, slash), arguments = text.substr(slash + 1);
    if (word == "PNT")
        return canon_type::length_of(canon_type::point);
    if (word == "LIN")
        return canon_type::length_of(canon_type::line);
    if (word == "CIR")
        return canon_type::length_of(canon_type::circle);
    if (word == "SPL") {
        const auto equals = arguments.find('=');
        return 10 * spline_points(arguments.substr(equals + 1)) + 2; // as the spline definition stores it
    }
    // Motion statements: in-place geometry becomes an entry under a generated name.
    if (is_name(arguments))
        return 0;
    if (word == "HLX")
        return helix_circle_in_place(arguments) ? canon_type::length_of(canon_type::circle) : 0;
    if (word == "FROM" || word == "GTO")
        return canon_type::length_of(canon_type::point);
    if (word == "PS")
        return canon_type::length_of(canon_type::line); // planes are stored as lines are
    return 0;
}

int canon_room() { return Canon::limit - 2; }

CanonNeed canon_need(const std::vector<Statement>& statements)
{
    CanonNeed need;
    for (const Statement& s : statements)
        need.words += canon_words(s);
    need.statements = static_cast<long>(statements.size());
    return need;
}

std::string capacity_fault(const CanonNeed& need)
{
    const std::string help = ": take fewer entities (--layer) or simplify the drawing";
    if (need.words > canon_room())
        return "the drawing needs " + std::to_string(need.words) + " canon words and Section 1 holds " +
               std::to_string(canon_room()) + help;
    if (need.statements > most_statements)
        return "the drawing needs " + std::to_string(need.statements) + " statements and Section 1 reads " +
               std::to_string(most_statements) + help;
    return {};
}

std::string capacity_fault(const std::vector<Statement>& statements) { return capacity_fault(canon_need(statements)); }

} // namespace vorl::dxf
