// What each CL record becomes in each dialect: one table of routines, a row per record kind.
#pragma once

#include "cl_record.h"
#include "types.h"

#include <span>
#include <string_view>

namespace vorl::post {

struct Post;
struct Dialect;

using RecordRoutine = void (*)(Post&, const cl::ClRecord&);

// One row per record kind, by the major word whose index is the record's subtype.
struct MappingRow {
    Token major;
    RecordRoutine routine;
    std::string_view becomes; // for the mapping table of the guide and --help
};

// The rows every dialect shares; a dialect's own rows (rows_of) come first.
std::span<const MappingRow> common_mapping();
std::span<const MappingRow> rows_of(const Dialect& dialect);
// The routine of a post-processor or control record; the one for records without a row when
// there is none.
RecordRoutine routine_for(const Dialect& dialect, int subtype);

} // namespace vorl::post
