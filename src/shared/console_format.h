// Fixed-width console fields: right-aligned integers and fixed-decimal REALs, asterisks when too wide.
#pragma once

#include <string>

namespace vorl::fmt {

// Integer right-aligned in width columns; width asterisks when it does not fit.
std::string int_field(long value, int width);
// Integer with leading zeros in width columns (clock fields).
std::string zero_field(long value, int width);
// REAL with the given decimals right-aligned in width columns; asterisks when it does not fit
// (or is not a finite number).
std::string real_field(double value, int width, int decimals);
// The same field added to the end of a text (the listings build whole lines this way).
void append_real_field(std::string& text, double value, int width, int decimals);
// Text left-aligned and blank-padded to width columns (longer text is kept whole).
std::string pad_right(std::string_view text, int width);
std::string blanks(int count);

} // namespace vorl::fmt
