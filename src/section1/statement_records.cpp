// Statement records of the program data file: [L, SEQ, ISN, NX, NR, tokens, values].
#include "statement_records.h"

#include "error_reporter.h"

#include <cstdint>

namespace vorl::sec1 {

bool ProgramDataFile::open(const std::string& path) { return writer_.open(path); }

void ProgramDataFile::close()
{
    if (writer_.is_open() && !writer_.close())
        failed_ = true;
}

bool ProgramDataFile::write_statement_record(const TokenList& tokens, int token_count, const NumberTable& numbers,
                                             int number_count, int isn, ErrorReporter& errors)
{
    // SEQ is a 16-bit word and Section 2 relies on it growing: refuse rather than wrap.
    if (sequence_ > INT16_MAX) {
        if (!failed_)
            errors.report_error(msg::program_data_file_full);
        failed_ = true; // the file lacks statements: the run must not end as a success
        return false;
    }
    if (token_count < 1 || token_count > TokenList::capacity || number_count < 0 ||
        number_count > NumberTable::capacity) {
        return errors.fail_with(msg::statement_too_long_for_record);
    }
    RecordBuilder record;
    record.put_word(static_cast<Word>(token_count + 2 * number_count + 4));
    record.put_word(static_cast<Word>(sequence_));
    record.put_word(static_cast<Word>(isn));
    record.put_word(static_cast<Word>(token_count));
    record.put_word(static_cast<Word>(number_count));
    for (int i = 1; i <= token_count; ++i)
        record.put_token(tokens[i]);
    for (int i = 1; i <= number_count; ++i)
        record.put_real(numbers.values[static_cast<std::size_t>(i)]);
    if (!writer_.write(record)) {
        if (!failed_)
            errors.report_error(msg::program_data_write_failed);
        failed_ = true;
        return false;
    }
    ++sequence_;
    return true;
}

} // namespace vorl::sec1
