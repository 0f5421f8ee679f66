// The copy statement: an indexed block of the CL data file repeated, each copy moved once more.
#pragma once

namespace vorl::sec2 {

struct Section2;

// CPY/index, count [, matrix]: writes the copy record, finds the block that the opening index
// record of the index starts in the CL data file, saves it in the run's work file and appends it
// count times (at least once), copy k moved by the matrix applied k times. Copied records keep
// the ISNs of the statements that made them. Reports its failures and always answers true; the
// CL data file is left after its last record, ready for the next record, whatever happens.
bool copy_statement(Section2& run);

} // namespace vorl::sec2
