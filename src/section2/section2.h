// The program-wide record of Section 2: everything one run of vorlsec2 keeps.
#pragma once

#include "argument_access.h"
#include "canon.h"
#include "cl_file.h"
#include "copy_statement.h"
#include "error_reporter.h"
#include "motion_state.h"
#include "record_file.h"
#include "statement.h"
#include "vocabulary.h"

#include <iosfwd>
#include <string_view>

namespace vorl::sec2 {

struct Section2 {
    Vocabulary vocabulary;
    ErrorReporter errors; // errors.isn is the ISN of the statement record being executed
    Canon canon;          // loaded once, then only read
    // Section 1 stores every entry in base coordinates and no statement of Section 2 switches a
    // reference system on, so fetched geometry is used as stored.
    ReferenceSystem reference;
    RecordReader program_data;
    RecordFile cl_file;   // read back by the copy statement
    RecordFile copy_work; // the copy statement's block; a nameless file, gone when the run ends
    CopyMarks copy_marks; // where the copy statements found their blocks
    ClWriter cl;
    MotionState motion;
    Token contouring_mode = code::ton; // TLF, TRG or TON: only those statements change it
    Tolerances tolerances;
    Statement statement; // the record being executed: at most 256 tokens and 100 numbers

    std::ostream* out = nullptr; // console; standard output when null
    cl::PauseFn pause;           // console pauses; the platform's when empty

    // Console and pause are fixed for the run: the reporter and the CL writer use them too.
    explicit Section2(std::ostream* console = nullptr, cl::PauseFn pause_fn = {});
    Section2(const Section2&) = delete;
    Section2& operator=(const Section2&) = delete;

    std::ostream& console() const;
    // One of the console pauses ("FINI?", "WORDS"): the text, then one reply line.
    void hold_pause(std::string_view text) const;

    ArgumentReader arguments() { return ArgumentReader(statement, canon, reference, errors); }
};

// The state a run starts from, set after the vocabulary is loaded: CL sequence number 1, the
// two tolerances and the motion state.
void initialise_run(Section2& run);

// The record loop, from the first statement record up to FIN or the end of the program data.
void process_records(Section2& run);

} // namespace vorl::sec2
