// Section 2's CL data file: the record buffer, its writer and the console listing of each record.
#pragma once

#include "cl_record.h"

#include <iosfwd>
#include <string>
#include <vector>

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
    int next_sequence = 1;             // COPY compares the records it reads back with this
    RecordFile* file = nullptr;        // the CL data file, open for reading and writing
    const Vocabulary* vocabulary = nullptr;
    ErrorReporter* errors = nullptr;
    std::ostream* out = nullptr;       // console; standard output when null
    cl::PauseFn pause;                 // the CONTINUE? pause; the console's when empty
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

// The console listing of one record: its lines, without line ends. Empty for the kinds that are
// not listed (a type 1 or 2 subtype that the vocabulary does not name, a type-1 subtype other
// than TRA, copy and IDX, record types other than 1, 2, 3 and 5).
std::vector<std::string> cl_listing_lines(const cl::ClRecord& record, const Vocabulary& vocabulary);

// Prints the listing lines of the record.
void cl_list_record(const cl::ClRecord& record, const Vocabulary& vocabulary, std::ostream& out);

// The word of the given index (from 0) in a vocabulary list: class 2 the major words (ending in
// "/"), 3 the minor words (","), 7 the function words ("("). text receives its characters, the
// terminator included, at most 8; length the characters before the terminator (8 when none was
// met). False, text untouched, when the list ends first or the class is none of the three.
bool vocab_word_name(const Vocabulary& vocabulary, int word_class, int index, std::string& text, int& length);

} // namespace sec2
} // namespace vorl
