// The CL listing: the console lines of each kind of CL record.
#pragma once

#include "cl_record.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vorl {

struct Vocabulary;

namespace sec2 {

// The console listing of one record: its lines, without line ends. Empty for the kinds that are
// not listed (a type 1 or 2 subtype that the vocabulary does not name, a type-1 subtype other
// than TRA, copy and IDX, record types other than 1, 2, 3 and 5).
std::vector<std::string> cl_listing_lines(const cl::ClRecord& record, const Vocabulary& vocabulary);

// Prints the listing lines of the record.
void cl_list_record(const cl::ClRecord& record, const Vocabulary& vocabulary, std::ostream& out);

} // namespace sec2
} // namespace vorl
