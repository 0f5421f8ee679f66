// The program data file (.PRO): one record per statement that Section 2 executes.
#pragma once

#include "record_file.h"
#include "statement.h"

#include <cstdint>
#include <string>

namespace vorl {
struct ErrorReporter;
}

namespace vorl::sec1 {

class ProgramDataFile {
public:
    bool open(const std::string& path);
    void close();

    // Writes [L, SEQ, ISN, NX, NR, tokens 1..NX, values 1..NR]; SEQ then grows by one.
    bool write_statement_record(const TokenList& tokens, int token_count, const NumberTable& numbers, int number_count,
                                int isn, ErrorReporter& errors);

    int sequence() const { return sequence_; }
    // True once a record could not be written: the file is then incomplete.
    bool failed() const { return failed_; }

private:
    RecordWriter writer_;
    int sequence_ = 1;
    bool failed_ = false;
};

} // namespace vorl::sec1
