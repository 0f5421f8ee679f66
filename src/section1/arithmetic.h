// Constant arithmetic of a statement: one operator applied to the numbers at the end of its tokens.
#pragma once

#include "error_reporter.h"
#include "statement.h"
#include "types.h"

namespace vorl::sec1 {

// Applies the operator token op (a class-0 "+ - * / ^", a sign, or a function word) to the
// operands at the end of tokens 2 .. written, which must be number tokens of the table. The
// operands are replaced by one number token for the result, stored as a new table entry;
// written is updated. False without a message when an operand is missing or not a number
// (the caller reports "SYNTAX ERROR" for the statement); false with a message for an unknown
// operation, a result that is no finite REAL, or a full number table.
bool apply_operator(Token op, TokenList& tokens, int& written, NumberTable& numbers, ErrorReporter& errors);

} // namespace vorl::sec1
