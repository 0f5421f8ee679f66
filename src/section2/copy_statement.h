// The copy statement: an indexed block of the CL data file repeated, each copy moved once more.
#pragma once

#include "record_file.h"
#include "types.h"

#include <cstdint>
#include <map>
#include <optional>

namespace vorl::sec2 {

struct Section2;

// What the copy statements of a run have learnt of the CL data file, so that a copy need not
// read the whole file again: how far it has been searched, and where the first opening index
// record of each index met so far starts. Records are only ever added at the end, so both stay
// true while the file is sound; a copy that meets a fault forgets them.
struct CopyMarks {
    RecordPlace searched;                 // every record before this place has been searched
    std::map<Real, RecordPlace> openings; // index (truncated) to its first opening record
    // Where the block that the work file holds starts, when it was saved whole, up to its end
    // record: a later copy of the block that starts there finds it in the work file as it is.
    std::optional<std::uint64_t> saved_block;
    int saved_records = 0;

    void forget() { *this = CopyMarks{}; }
};

// CPY/index, count [, matrix]: writes the copy record, finds the block that the opening index
// record of the index starts in the CL data file, saves it in the run's work file and appends it
// count times (at least once), copy k moved by the matrix applied k times. Copied records keep
// the ISNs of the statements that made them. Reports its failures and always answers true; the
// CL data file is left after its last record, ready for the next record, whatever happens.
bool copy_statement(Section2& run);

} // namespace vorl::sec2
