// Statement records of the program data file, checked against the statement arrays as they are read.
#include "program_data.h"

#include "canon.h"
#include "record_file.h"
#include "vocab_codes.h"

#include <array>
#include <cstddef>

namespace vorl::sec2 {

namespace {

constexpr int header_words = 5; // L, SEQ, ISN, NX, NR
// The largest record the arrays can take, and one word more so that a longer one is seen.
constexpr std::size_t area_words = header_words + max_record_tokens + 2 * max_record_numbers + 1;

Word at(const std::array<Word, area_words>& area, int index) { return area[static_cast<std::size_t>(index)]; }

// Every number token must name an entry of the record's own number table.
bool numbers_in_table(const TokenList& tokens, int count, int numbers)
{
    for (int i = 2; i <= count; ++i) {
        Token t = tokens[i];
        if (token::is_number(t) && (token::token_value(t) < 1 || token::token_value(t) > numbers))
            return false;
    }
    return true;
}

} // namespace

bool is_text_statement(Token major)
{
    return major == code::pno || major == code::ppr || major == code::rem || major == code::ins;
}

RecordRead read_statement_record(RecordReader& file, Statement& statement, int& isn, const Message*& problem)
{
    std::array<Word, area_words> area{};
    std::size_t count = 0;
    RecordStatus status = file.read_words(area, count);
    switch (status) {
    case RecordStatus::ok:
    case RecordStatus::too_long:  // the header is in the area; the counts tell what is wrong
    case RecordStatus::too_short: // a record that ends inside a word
        break;
    case RecordStatus::end_of_file:
        return RecordRead::end;
    case RecordStatus::damaged:
    case RecordStatus::io_error:
        problem = &msg::program_data_damaged;
        return RecordRead::damaged;
    }
    if (count < static_cast<std::size_t>(header_words)) {
        problem = &msg::statement_record_damaged;
        return RecordRead::refused;
    }
    isn = at(area, 2);
    int length = at(area, 0);
    int tokens = at(area, 3);
    int numbers = at(area, 4);
    if (tokens > max_record_tokens) {
        problem = &msg::record_too_many_tokens;
        return RecordRead::refused;
    }
    if (numbers > max_record_numbers) {
        problem = &msg::record_too_many_numbers;
        return RecordRead::refused;
    }
    // L counts the words after itself; the record must hold exactly what its counts say.
    if (status != RecordStatus::ok || tokens < 1 || numbers < 0 || length != tokens + 2 * numbers + 4 ||
        count != static_cast<std::size_t>(length) + 1) {
        problem = &msg::statement_record_damaged;
        return RecordRead::refused;
    }

    TokenList& list = statement.tokens;
    list.tokens.fill(0);
    for (int i = 1; i <= tokens; ++i)
        list[i] = static_cast<Token>(at(area, header_words + i - 1));
    list.count = tokens;
    NumberTable& table = statement.numbers;
    table.values.fill(0.0f);
    for (int k = 1; k <= numbers; ++k) {
        int first = header_words + tokens + 2 * (k - 1);
        table.values[static_cast<std::size_t>(k)] = real_from_words(at(area, first), at(area, first + 1));
    }
    table.next_free = numbers + 1;
    if (!is_text_statement(list[1]) && !numbers_in_table(list, tokens, numbers)) {
        problem = &msg::number_token_past_table;
        return RecordRead::refused;
    }
    return RecordRead::statement;
}

} // namespace vorl::sec2
