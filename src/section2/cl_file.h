// Section 2's CL data file: the record buffer and its writer.
#pragma once

#include "cl_record.h"

#include <iosfwd>

namespace vorl {

struct ErrorReporter;
struct Vocabulary;
class RecordFile;

namespace sec2 {

// The CL record buffer with what writing it needs. The driver creates one for the run and sets
// next_sequence to 1 when it initialises its state; the record's ISN is taken, at write time,
// from the reporter's current ISN (the ISN of the statement being executed).
struct ClWriter {
    cl::ClRecord buffer;
    int next_sequence = 1;      // COPY compares the records it reads back with this
    RecordFile* file = nullptr; // the CL data file, open for reading and writing
    const Vocabulary* vocabulary = nullptr;
    ErrorReporter* errors = nullptr;
    std::ostream* out = nullptr; // console; standard output when null
    cl::PauseFn pause;           // the CONTINUE? pause; the console's when empty
    // A record could not be written: the file stops there, so no later record fills the gap
    // and a reader never takes the rest for a whole tool path.
    bool failed = false;
};

// Writes the buffer as the next CL record (N, type, subtype and data set by the caller) and
// lists it. On failure reports "CL FILE WRITE FAILED", holds the CONTINUE? pause and marks the
// writer failed; from then on every record is dropped without a word (the run goes on, so its
// other errors are still found). A buffer whose N lies outside 0 .. 515 is refused the same
// way, since no reader could take it. After record 32767 the 16-bit sequence number is spent:
// every further record is refused with "CL SEQUENCE OVERFLOW". True when the record was written.
bool cl_write_record(ClWriter& writer);

// At the end of the run, when a write failed: reports "CL FILE WRITE FAILED" once more and says
// that the CL data file is incomplete. True when it did.
bool cl_report_incomplete(ClWriter& writer);

} // namespace sec2
} // namespace vorl
