// Constant arithmetic of a statement: the five operators, the signs and the function words in REAL.
#include "arithmetic.h"

#include "vector_lib.h"
#include "vocab_codes.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace vorl::sec1 {
namespace {

// Outcome of one operation: a value, or the message that refuses it.
struct Outcome {
    double value = 0.0;
    const Message* fault = nullptr;
};

// A result that is no finite REAL would travel on into the canon, the program data file and the
// CL data, so it is refused with a message and the statement is dropped.
Outcome refused(const Message& message) { return {0.0, &message}; }

// Takes the last written token as an operand; it must be a number token of the table.
std::optional<Real> take_operand(const TokenList& tokens, int& written, const NumberTable& numbers)
{
    if (written <= 1 || written > TokenList::capacity)
        return std::nullopt;
    Token t = tokens[written];
    if (!token::is_number(t))
        return std::nullopt;
    int index = token::token_value(t);
    if (index < 1 || index >= numbers.next_free || index > NumberTable::capacity)
        return std::nullopt;
    --written;
    return numbers.values[static_cast<std::size_t>(index)];
}

// The one-argument functions. Every value is carried in double and rounded to REAL once when it
// is stored: for sine, cosine and arc tangent the product or quotient with the degree factor and
// the function itself must not be rounded on the way.
Outcome one_argument(Token f, Real b)
{
    const double x = b;
    const double factor = degrees_to_radians;
    switch (f) {
    case code::fn_abs:
        return {std::fabs(x)};
    case code::fn_sqrt:
        if (x < 0.0)
            return refused(msg::argument_out_of_range);
        return {std::sqrt(x)};
    case code::fn_sin:
        return {std::sin(x * factor)};
    case code::fn_cos:
        return {std::cos(x * factor)};
    case code::fn_atan:
        return {std::atan(x) / factor};
    case code::fn_exp:
        return {std::exp(x)};
    case code::fn_log10:
        if (x <= 0.0)
            return refused(msg::argument_out_of_range);
        return {std::log10(x)};
    case code::fn_log:
        if (x <= 0.0)
            return refused(msg::argument_out_of_range);
        return {std::log(x)};
    case code::fn_trunc:
        return {std::trunc(x)};
    default:
        return refused(msg::unknown_arithmetic_operation);
    }
}

// The two-argument functions; a is written first, b after the ":".
Outcome two_arguments(Token f, Real a, Real b)
{
    switch (f) {
    case code::fn_sign:
        // b = 0 counts as positive, -0 included.
        return {b >= 0.0f ? std::fabs(double(a)) : -std::fabs(double(a))};
    case code::fn_mod: {
        if (b == 0.0f)
            return refused(msg::division_by_zero);
        // a - trunc(a / b) * b, computed exactly; a zero remainder is +0 as that difference gives.
        double r = std::fmod(double(a), double(b));
        return {r == 0.0 ? 0.0 : r};
    }
    case code::fn_min:
        return {a < b ? a : b};
    case code::fn_max:
        return {a > b ? a : b};
    default:
        return refused(msg::unknown_arithmetic_operation);
    }
}

// The two-operand operators. A sum, difference, product or quotient of two REALs rounds to the
// same REAL whether it is rounded directly or through double, so double is used throughout.
Outcome binary(Token op, Real a, Real b)
{
    const double x = a;
    const double y = b;
    switch (op) {
    case '+':
        return {x + y};
    case '-':
        return {x - y};
    case '*':
        return {x * y};
    case '/':
        if (y == 0.0)
            return refused(msg::division_by_zero);
        return {x / y};
    case '^':
        if (x == 0.0 && y < 0.0)
            return refused(msg::division_by_zero);
        if (x < 0.0 && y != std::trunc(y))
            return refused(msg::argument_out_of_range);
        return {std::pow(x, y)};
    default:
        return refused(msg::unknown_arithmetic_operation);
    }
}

// Rounds to REAL; a value that rounds beyond the largest REAL is an overflow.
bool to_real(double value, Real& result)
{
    // From 2^128 - 2^103 on, rounding to nearest gives infinity.
    static const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (!std::isfinite(value) || std::fabs(value) >= limit)
        return false;
    result = static_cast<Real>(value);
    return true;
}

} // namespace

bool apply_operator(Token op, TokenList& tokens, int& written, NumberTable& numbers, ErrorReporter& errors)
{
    std::optional<Real> b = take_operand(tokens, written, numbers);
    if (!b)
        return false;

    Outcome outcome;
    if (token::is_function(op)) {
        if (op == token::sign_plus) {
            outcome = {double(*b)};
        } else if (op == token::sign_minus) {
            outcome = {-double(*b)};
        } else {
            // The function's ordinal in vocabulary section 3 selects it.
            if (op <= code::fn_trunc) {
                outcome = one_argument(op, *b);
            } else if (op <= code::fn_max) {
                std::optional<Real> a = take_operand(tokens, written, numbers);
                if (!a)
                    return false;
                outcome = two_arguments(op, *a, *b);
            } else {
                // An unknown function still consumes its operands before it is refused.
                if (!take_operand(tokens, written, numbers) || !take_operand(tokens, written, numbers))
                    return false;
                outcome = refused(msg::unknown_arithmetic_operation);
            }
        }
    } else {
        std::optional<Real> a = take_operand(tokens, written, numbers);
        if (!a)
            return false;
        outcome = token::is_punct(op) ? binary(op, *a, *b) : refused(msg::unknown_arithmetic_operation);
    }

    Real result = 0.0f;
    if (outcome.fault == nullptr && !to_real(outcome.value, result))
        outcome.fault = &msg::arithmetic_overflow;
    if (outcome.fault != nullptr) {
        errors.report_error(*outcome.fault);
        return false;
    }

    int index = 0;
    if (!numbers.add(result, index))
        return errors.fail_with(msg::too_many_numbers);
    tokens[++written] = token::number_token(index);
    return true;
}

} // namespace vorl::sec1
