// One run of vorlxrf: the banner, each input file listed with its cross reference, the ending.
#pragma once

#include "options.h"
#include "symbol_table.h"

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace vorl::xref {

// Characters of a source line taken by one read, its newline not counted; the rest of a longer
// line comes with the next read and is listed as a line of its own.
constexpr std::size_t line_read_size = 79;

struct RunLimits {
    std::size_t block_limit = BlockStore::default_block_limit;
};

void print_banner(std::ostream& out);

// The next line of the source, its newline included when it has one; false at the end of the file.
bool read_source_line(std::streambuf& in, std::string& line);

// Lists every input file with its cross reference into the listing file. Console messages go to
// out, the usage text to err. Answers the exit status: 0, or 1 when the run was stopped.
int run_xref(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits = {});

} // namespace vorl::xref
