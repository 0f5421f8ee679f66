// Names that a statement uses but the canon does not hold, reported at the statement that uses them.
#pragma once

#include "canon.h"
#include "error_reporter.h"
#include "statement.h"

namespace vorl::sec1 {

// "SYMBOL NOT IN CANON " followed by the name.
void report_not_in_canon(ErrorReporter& errors, Token name);

// In a definition or motion statement every name among the operands names a canon item; the
// first one that the canon does not hold is reported, once per statement. The name before "="
// is the one being defined, and OBT and PRT report their own names. Nothing of the statement
// changes: its record is written as it would be without the report.
bool report_undefined_name(const Statement& statement, const Canon& canon, ErrorReporter& errors);

} // namespace vorl::sec1
