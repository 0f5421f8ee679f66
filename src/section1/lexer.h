// The lexer: squeezed statement text to tokens, with the constant arithmetic reduced on the way.
#pragma once

#include "error_reporter.h"
#include "statement.h"
#include "types.h"
#include "vocabulary.h"

#include <functional>
#include <optional>
#include <string_view>

namespace vorl::sec1 {

// The value of a name when the canon holds it as a scalar; an empty function means no scalars.
using ScalarLookup = std::function<std::optional<Real>(Token name)>;

struct LexContext {
    const Vocabulary& vocabulary;
    ErrorReporter& errors;
    ScalarLookup scalars;
};

// First pass: splits the squeezed text (blanks removed, ending in a line feed) into tokens,
// looking words up in the vocabulary and entering every number into the statement's number
// table, which the caller has reset. statement.tokens.count is the count of tokens, the closing
// line feed included; text statements and GET stop after the major word (count 1). Lexical
// errors are reported as found; false when there was one.
bool tokenize(std::string_view squeezed, Statement& statement, LexContext& context);

// Both passes: tokenize, then reduce every argument that is an expression to one number token
// and replace scalar names by their values. The result is the major word, for a definition the
// name and "=", the arguments with "," between them, and the line feed. Text statements and GET
// give the major word and the line feed; the canon print statement gives count 1 with tokens 2
// onwards left as tokenized, through their line feed. False when the statement must be dropped;
// a failed operation without a message of its own leaves the report to the caller.
bool lex_statement(std::string_view squeezed, Statement& statement, LexContext& context);

} // namespace vorl::sec1
