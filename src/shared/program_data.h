// Reading the statement records of the program data file (.PRO) into the statement arrays.
#pragma once

#include "messages.h"
#include "statement.h"

#include <string>

namespace vorl {
class RecordReader;
}

namespace vorl::sec2 {

// The statement arrays of Section 2; a record that needs more is refused.
constexpr int max_record_tokens = 256;
constexpr int max_record_numbers = NumberTable::capacity; // 100

enum class RecordRead {
    statement, // the statement arrays hold the record
    refused,   // a sound frame whose contents do not fit or disagree; reading goes on after it
    damaged,   // the file cannot be read on (broken framing, a system failure)
    end,       // no record left
};

// True for the major words whose records carry raw source text instead of tokens.
bool is_text_statement(Token major);

// Reads the next record [L, SEQ, ISN, NX, NR, tokens, values]. On `statement` the token list
// holds the NX tokens, every entry after them is 0 (no reader finds an old statement's tokens
// there), the number table holds the NR values with next free NR + 1, and isn is the record's
// ISN. On `refused` isn is the record's ISN when its header could be read, and problem names
// the message that says what is wrong; on `damaged` the one that says why. SEQ is read and not used.
RecordRead read_statement_record(RecordReader& file, Statement& statement, int& isn, const Message*& problem);

} // namespace vorl::sec2
