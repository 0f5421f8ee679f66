// The lexer: squeezed statement text to tokens, then the reduction of the arithmetic in the arguments.
#include "lexer.h"

#include "arithmetic.h"
#include "vocab_codes.h"

#include <array>
#include <cmath>
#include <string>

namespace vorl::sec1 {
namespace {

constexpr char line_feed = '\n';
constexpr char form_feed = 12;
constexpr char carriage_return = 13;

// A word is copied for its look-up over at most 7 characters: 6 letters and its terminator.
constexpr int word_span = 7;
// After an error the next delimiter is looked for within this many characters.
constexpr int recovery_span = 9;
// Line feeds appended to the working copy, so that every look-ahead stays inside it.
constexpr std::size_t guard = 16;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Text statements carry their raw text and GET a file name: nothing after the word is lexed.
bool stops_after_major_word(Token major)
{
    return major == code::pno || major == code::ppr || major == code::rem || major == code::ins || major == code::get;
}

std::optional<Real> scalar_value(const LexContext& context, Token name)
{
    if (!context.scalars)
        return std::nullopt;
    return context.scalars(name);
}

// The first pass over the squeezed text: the major word, then items each followed by a
// delimiter, until the line feed. Positions count from 0.
class Tokenizer {
public:
    Tokenizer(std::string_view squeezed, Statement& statement, LexContext& context)
        : text_(squeezed), statement_(statement), context_(context)
    {
        text_.append(guard, line_feed);
    }

    bool run();

private:
    enum class Step { item, delimiter, recover, done, failed };
    enum class NumberScan { ok, illegal, table_full };

    struct WordCopy {
        std::array<char, word_span> chars{};
        int end = -1;             // position of the terminator in the copy; -1 when none
        bool at_line_end = false; // the terminator stands for a line feed or carriage return
    };

    char at(std::size_t p) const { return p < text_.size() ? text_[p] : line_feed; }
    void set_line_feed(std::size_t p)
    {
        if (p < text_.size())
            text_[p] = line_feed;
    }
    bool delimiter_at(std::size_t p);
    WordCopy copy_word(std::size_t p, char terminator);
    bool push(Token t);
    void report(const Message& message) { context_.errors.report_error(message); }

    bool major_word();
    Step item();
    Step delimiter();
    Step recover();
    std::optional<Token> name();
    std::optional<Token> minor_word();
    std::optional<Token> function_word();
    NumberScan number(Token& t);

    std::string text_;
    Statement& statement_;
    LexContext& context_;
    std::size_t p_ = 0;
    int last_ = 0; // index of the last token stored
    bool error_ = false;
};

// A form feed met where a delimiter is tested becomes a line feed: it ends the statement.
bool Tokenizer::delimiter_at(std::size_t p)
{
    char c = at(p);
    if (c == form_feed) {
        set_line_feed(p);
        return true;
    }
    return c == line_feed || std::string_view("=^/:()*+,-").find(c) != std::string_view::npos;
}

// Copies up to 7 characters for a word look-up; a line end among them stands for the
// terminator, since a word may end the statement.
Tokenizer::WordCopy Tokenizer::copy_word(std::size_t p, char terminator)
{
    WordCopy copy;
    for (int i = 0; i < word_span; ++i) {
        const std::size_t q = p + static_cast<std::size_t>(i);
        char c = at(q);
        if (c == form_feed) {
            set_line_feed(q);
            c = line_feed;
        }
        const bool line_end = c == line_feed || c == carriage_return;
        if (line_end)
            c = terminator;
        copy.chars[static_cast<std::size_t>(i)] = c;
        if (c == terminator) {
            copy.end = i;
            copy.at_line_end = line_end;
            break;
        }
    }
    return copy;
}

bool Tokenizer::push(Token t)
{
    if (last_ >= TokenList::capacity) {
        report(msg::statement_too_long);
        return false;
    }
    statement_.tokens[++last_] = t;
    return true;
}

// The major word, followed by "/" or ending the statement within 7 characters.
bool Tokenizer::major_word()
{
    const Vocabulary& vocabulary = context_.vocabulary;
    const WordCopy copy = copy_word(0, Vocabulary::major_terminator);
    int ordinal = 0;
    int length = 0;
    // An empty word is no major word, even where the table holds an empty entry.
    if (copy.end < 1 ||
        !vocabulary.find_word(std::string_view(copy.chars.data(), static_cast<std::size_t>(copy.end) + 1),
                              vocabulary.section1_start, ordinal, length)) {
        report(msg::unknown_major_word);
        return false;
    }
    if (!push(static_cast<Token>(code::major_base + (ordinal & 0xFF))))
        return false;
    // A word that ends the statement leaves p on that line end, so that it closes the list.
    p_ = static_cast<std::size_t>(copy.end) + (copy.at_line_end ? 0 : 1);
    return true;
}

// One item at p: a separator, name, minor word, function word, number or sign.
Tokenizer::Step Tokenizer::item()
{
    char c = at(p_);
    if (c == form_feed) {
        set_line_feed(p_);
        c = line_feed;
    }
    if (c == line_feed || c == carriage_return || c == ',') {
        if (!push(c == ',' ? token::comma : token::line_feed))
            return Step::failed;
        ++p_;
        return c == ',' ? Step::item : Step::done;
    }

    std::optional<Token> t = name();
    if (!t)
        t = minor_word();
    if (!t)
        t = function_word();
    if (!t && (is_digit(c) || c == '.')) {
        Token number_token = 0;
        switch (number(number_token)) {
        case NumberScan::ok:
            t = number_token;
            break;
        case NumberScan::illegal:
            report(msg::illegal_number);
            return Step::recover;
        case NumberScan::table_full:
            report(msg::too_many_numbers);
            return Step::failed;
        }
    }
    if (!t) {
        if (c == '+' || c == '-') {
            // A sign where an operand is expected; the operand follows at once.
            if (!push(c == '+' ? token::sign_plus : token::sign_minus))
                return Step::failed;
            ++p_;
            return Step::item;
        }
        return Step::delimiter;
    }

    if (!push(*t))
        return Step::failed;
    while (at(p_) == ')') {
        if (!push(')'))
            return Step::failed;
        ++p_;
    }
    return Step::delimiter;
}

// The delimiter that must follow every item.
Tokenizer::Step Tokenizer::delimiter()
{
    if (!delimiter_at(p_)) {
        report(msg::punctuation_error);
        return Step::recover;
    }
    const char c = at(p_);
    if (!push(static_cast<Token>(static_cast<unsigned char>(c))))
        return Step::failed;
    ++p_;
    return c == line_feed ? Step::done : Step::item;
}

// After an error: go on at the next delimiter, so that every further error is reported too.
Tokenizer::Step Tokenizer::recover()
{
    error_ = true;
    for (std::size_t i = 0; i < recovery_span; ++i) {
        if (delimiter_at(p_ + i)) {
            p_ += i;
            return Step::delimiter;
        }
    }
    return Step::failed;
}

// A name: a letter with a number below 256, or with a subscript naming a scalar, then a
// delimiter. Fails, leaving p alone, when the text is no such name.
std::optional<Token> Tokenizer::name()
{
    const char letter = at(p_);
    if (!is_letter(letter))
        return std::nullopt;

    // Digits whose value stays below 256; q moves past them.
    auto read_digits = [this](std::size_t& q, int& value) {
        value = 0;
        while (is_digit(at(q))) {
            value = value * 10 + (at(q) - '0');
            if (value >= 256)
                return false;
            ++q;
        }
        return true;
    };

    std::size_t q = p_ + 1;
    int number = 0;
    if (at(q) == '[') {
        const char scalar_letter = at(q + 1);
        if (!is_letter(scalar_letter))
            return std::nullopt;
        q += 2;
        int scalar_number = 0;
        if (!read_digits(q, scalar_number) || at(q) != ']')
            return std::nullopt;
        ++q;
        if (!delimiter_at(q))
            return std::nullopt;
        std::optional<Real> value = scalar_value(context_, token::name_token(scalar_letter, scalar_number));
        // Truncated, the value must lie from 1 to 255 (a NaN fails both tests).
        if (!value || !(*value >= 1.0f && *value < 256.0f))
            return std::nullopt;
        number = static_cast<int>(*value);
    } else {
        if (!read_digits(q, number) || !delimiter_at(q))
            return std::nullopt;
    }
    p_ = q;
    return token::name_token(letter, number);
}

// A minor word, which must be followed by "," or end the statement.
std::optional<Token> Tokenizer::minor_word()
{
    const Vocabulary& vocabulary = context_.vocabulary;
    const WordCopy copy = copy_word(p_, Vocabulary::minor_terminator);
    int ordinal = 0;
    int length = 0;
    if (copy.end < 1 ||
        !vocabulary.find_word(std::string_view(copy.chars.data(), static_cast<std::size_t>(copy.end) + 1),
                              vocabulary.section2_start, ordinal, length))
        return std::nullopt;
    p_ += static_cast<std::size_t>(copy.end);
    // A carriage return that ends the word counts as the line feed, which closes the list.
    if (copy.at_line_end)
        set_line_feed(p_);
    return static_cast<Token>(code::minor_base + (ordinal & 0xFF));
}

// A function word, looked up in the text itself, so it must be followed by "(".
std::optional<Token> Tokenizer::function_word()
{
    const Vocabulary& vocabulary = context_.vocabulary;
    if (p_ >= text_.size())
        return std::nullopt;
    int ordinal = 0;
    int length = 0;
    if (!vocabulary.find_word(std::string_view(text_).substr(p_), vocabulary.section3_start, ordinal, length))
        return std::nullopt;
    std::size_t skip = static_cast<std::size_t>(length);
    // p moves to the "(" that ended the word, so that it becomes the next token.
    if (skip > 0 && at(p_ + skip - 1) == '(')
        --skip;
    if (skip == 0)
        return std::nullopt; // an empty entry of the table matches no text
    p_ += skip;
    return static_cast<Token>(code::function_base + (ordinal & 0xFF));
}

// A number: digits, optionally "." and more digits, at least one digit in all. The value is built
// digit by digit in REAL, every step rounded, so a long number may differ in its last bit from
// the nearest REAL to its text (0.001 gives the REAL just below it).
Tokenizer::NumberScan Tokenizer::number(Token& t)
{
    Real value = 0.0f;
    int digits = 0;
    while (is_digit(at(p_))) {
        const Real d = static_cast<Real>(at(p_) - '0');
        value = d + value * 10.0f;
        ++digits;
        ++p_;
    }
    if (at(p_) == '.') {
        ++p_;
        Real f = 0.1f;
        while (is_digit(at(p_))) {
            const Real d = static_cast<Real>(at(p_) - '0');
            value = d * f + value;
            f = f / 10.0f;
            ++digits;
            ++p_;
        }
    }
    // A number too large for a REAL is as illegal as a lone ".".
    if (digits == 0 || !std::isfinite(value))
        return NumberScan::illegal;
    int index = 0;
    if (!statement_.numbers.add(value, index))
        return NumberScan::table_full;
    t = token::number_token(index);
    return NumberScan::ok;
}

bool Tokenizer::run()
{
    TokenList& tokens = statement_.tokens;
    tokens.count = 0;
    Step step = Step::item;
    if (!major_word()) {
        step = Step::recover;
    } else if (stops_after_major_word(tokens[1])) {
        tokens.count = 1;
        return true;
    }
    for (;;) {
        switch (step) {
        case Step::item:
            step = item();
            break;
        case Step::delimiter:
            step = delimiter();
            break;
        case Step::recover:
            step = recover();
            break;
        case Step::done:
            tokens.count = last_;
            return !error_;
        case Step::failed:
            tokens.count = last_;
            return false;
        }
    }
}

// Binding of an operator or separator in the reduction; -1 for a token that is neither.
int precedence(Token t)
{
    switch (t) {
    case '^':
        return 3;
    case '*':
    case '/':
        return 2;
    case '+':
    case '-':
        return 1;
    case token::sign_plus:
    case token::sign_minus:
        return 4;
    case token::comma:
    case token::line_feed:
    case '(':
    case ')':
    case ':':
        return 0;
    default:
        return token::is_function(t) ? 5 : -1;
    }
}

// The second pass over one statement: each argument that is an expression is evaluated into
// one number token. The tokens are read at r and written back at w <= r; the operator stack
// lives in the entries after the statement's line feed, on a 0 marker.
class Reduction {
public:
    Reduction(Statement& statement, LexContext& context)
        : statement_(statement), list_(statement.tokens), errors_(context.errors), context_(context),
          n_(statement.tokens.count)
    {
        // A definition's name and "=" stay as they are.
        if (n_ >= 3 && list_[3] == token::equals) {
            r_ = 3;
            w_ = 4;
        }
    }

    bool run();

private:
    enum class Step { more, done, failed };
    enum class Unstacked { taken, empty, failed };

    bool open_stack();
    std::optional<Token> next_token();
    bool push(Token t);
    Step take(Token t);
    Unstacked unstack(Token t, int level);
    Step separator(Token t);

    Statement& statement_;
    TokenList& list_;
    ErrorReporter& errors_;
    LexContext& context_;
    const int n_;
    int r_ = 1;
    int w_ = 2;
    int bottom_ = 0;
    int top_ = 0;
};

bool Reduction::run()
{
    if (!open_stack())
        return false;
    for (;;) {
        std::optional<Token> t = next_token();
        if (!t)
            return false;
        const Step step = take(*t);
        if (step != Step::more)
            return step == Step::done;
    }
}

// The stack's 0 marker goes right after the statement's line feed.
bool Reduction::open_stack()
{
    bottom_ = n_ + 1;
    if (bottom_ > TokenList::capacity)
        return errors_.fail_with(msg::statement_too_long);
    list_[bottom_] = 0;
    top_ = bottom_;
    return true;
}

// The token at the next r, a scalar's name replaced by a number token for its value.
std::optional<Token> Reduction::next_token()
{
    // Past the statement's end lies the stack marker: the line feed was lost inside an
    // unclosed "(".
    if (++r_ > n_) {
        errors_.report_error(msg::syntax_error);
        return std::nullopt;
    }
    Token t = list_[r_];
    if (token::is_name(t)) {
        if (std::optional<Real> value = scalar_value(context_, t)) {
            int index = 0;
            if (!statement_.numbers.add(*value, index)) {
                errors_.report_error(msg::too_many_numbers);
                return std::nullopt;
            }
            t = token::number_token(index);
        }
    }
    return t;
}

bool Reduction::push(Token t)
{
    if (top_ >= TokenList::capacity)
        return errors_.fail_with(msg::statement_too_long);
    list_[++top_] = t;
    return true;
}

// An operand is written on; "(" and the operators go through the stack.
Reduction::Step Reduction::take(Token t)
{
    if (token::is_number(t) || token::is_minor(t) || token::is_name(t)) {
        list_[w_++] = t;
        return Step::more;
    }
    if (t == '(')
        return push(t) ? Step::more : Step::failed;
    const int level = precedence(t);
    if (level < 0) {
        errors_.report_error(msg::syntax_error);
        return Step::failed;
    }
    switch (unstack(t, level)) {
    case Unstacked::taken:
        return Step::more;
    case Unstacked::failed:
        return Step::failed;
    case Unstacked::empty:
        break;
    }
    // The stack is empty: an operator waits on it, a separator ends an argument.
    if (level > 0)
        return push(t) ? Step::more : Step::failed;
    return separator(t);
}

// Applies the stacked operators that bind at least as tightly as t, until one binds less
// (t is stacked above it) or a "(" is met (which t closes, or ":" keeps open).
Reduction::Unstacked Reduction::unstack(Token t, int level)
{
    while (top_ > bottom_) {
        const Token u = list_[top_--];
        // Within equal precedence the stacked operator goes first: all group from the left.
        if (precedence(u) < level)
            return push(u) && push(t) ? Unstacked::taken : Unstacked::failed;
        if (u == '(') {
            // ":" separates the arguments of a two-argument function; anything else closes.
            if (t == ':' && !push(u))
                return Unstacked::failed;
            return Unstacked::taken;
        }
        int written = w_ - 1;
        const bool applied = apply_operator(u, list_, written, statement_.numbers, errors_);
        w_ = written + 1;
        if (!applied)
            return Unstacked::failed;
    }
    return Unstacked::empty;
}

// A separator with nothing stacked: "," ends an argument, a line feed or ":" the statement.
Reduction::Step Reduction::separator(Token t)
{
    if (t == ')') {
        errors_.report_error(msg::open_parenthesis);
        return Step::failed;
    }
    if (w_ > 2) {
        const Token before = list_[w_ - 2];
        if (precedence(before) != 0 && before != token::equals && !token::is_major(before)) {
            errors_.report_error(msg::syntax_error); // two operands without a separator
            return Step::failed;
        }
    }
    if (t == token::comma) {
        list_[w_++] = t;
        return Step::more;
    }
    // A line feed, or ":" outside parentheses, ends the statement; what follows ":" is dropped.
    // The list still ends in its line feed, which every later stage looks for.
    list_[w_] = line_feed;
    list_.count = w_;
    return Step::done;
}

bool reduce(Statement& statement, LexContext& context)
{
    TokenList& list = statement.tokens;
    const Token major = list[1];
    // Statements whose arguments are not reduced.
    if (stops_after_major_word(major)) {
        list[2] = line_feed;
        list.count = 2;
        return true;
    }
    if (major == code::canon_print) {
        list.count = 1;
        return true;
    }
    return Reduction(statement, context).run();
}

} // namespace

bool tokenize(std::string_view squeezed, Statement& statement, LexContext& context)
{
    return Tokenizer(squeezed, statement, context).run();
}

bool lex_statement(std::string_view squeezed, Statement& statement, LexContext& context)
{
    if (!tokenize(squeezed, statement, context))
        return false;
    return reduce(statement, context);
}

} // namespace vorl::sec1
