// The program-wide record of Section 1: everything one run of vorlsec1 keeps.
#pragma once

#include "canon.h"
#include "error_reporter.h"
#include "geometry_dispatch.h"
#include "nested_definitions.h"
#include "statement.h"
#include "statement_reader.h"
#include "statement_records.h"
#include "vocabulary.h"

#include <array>
#include <string>

namespace vorl::sec1 {

struct Section1 {
    static constexpr int max_nesting = 5; // the source file and four GET files

    Vocabulary vocabulary;
    ErrorReporter errors;
    ReaderState reader;
    ProgramDataFile program_data;
    Canon canon;
    GeometryContext geometry{canon, errors};
    NestedDefinitions nested;

    std::array<SourceStream, max_nesting + 1> sources; // indexed by nesting level 1 to 5
    int level = 1;

    StatementBuffer buffer;
    Statement statement;

    // Settings that Section 2 sets to the same values.
    Real max_step = 1.0f;
    Real point_tolerance = 0.001f;

    Section1();
};

// The statement loop, with the vocabulary loaded: statements and GET files, up to FIN or the
// end of the source; then the end of the statements.
void process_statements(Section1& run);

// "EOF WITHOUT FIN " unless FIN was seen, then the error summary between empty lines.
void end_statements(Section1& run, bool fin_seen);

} // namespace vorl::sec1
