// Fixed-width console fields: right-aligned integers and fixed-decimal REALs, asterisks when too wide.
#pragma once

#include <string>

namespace vorl::fmt {

// Integer right-aligned in width columns; width asterisks when it does not fit.
std::string int_field(long value, int width);
// Integer with leading zeros in width columns (clock fields).
std::string zero_field(long value, int width);
// REAL with the given decimals (0 to 9) right-aligned in width columns (up to 64), the digits
// printf gives; asterisks when it does not fit (or is not a finite number, or decimals or width
// lie outside those bounds).
std::string real_field(double value, int width, int decimals);
// The same field added to the end of a text.
void append_real_field(std::string& text, double value, int width, int decimals);
// The same field over the width characters at field (the listings lay whole records out this way).
void put_real_field(char* field, double value, int width, int decimals);
// Text left-aligned and blank-padded to width columns (longer text is kept whole).
std::string pad_right(std::string_view text, int width);
// A number with the given decimals and no field around it; a value that rounds to zero shows no
// sign (reports and G-code comments, not the design's listings).
std::string fixed_text(double value, int decimals);
std::string blanks(int count);

} // namespace vorl::fmt
