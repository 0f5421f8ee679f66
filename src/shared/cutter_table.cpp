// The cutters of a program data file by ISN, as Section 2 takes its CUTR statements.
#include "cutter_table.h"
#include "file_names.h"

#include "program_data.h"
#include "record_file.h"
#include "vocab_codes.h"

#include <optional>


namespace vorl {

namespace {

// The records of a program data file read for its cutters, at most; a larger file keeps those found.
constexpr long most_records = 1'000'000;
constexpr int most_cutters = 10'000;

// CUTR/d [, r [, h]] as Section 2 takes it: d above 0, r not below 0 and h above 0; nothing for
// a statement Section 2 refuses.
std::optional<CutterChange> cutter_of(const Statement& statement)
{
    const TokenList& t = statement.tokens;
    auto number = [&](int i) -> std::optional<Real> {
        if (i > t.count || !token::is_number(t[i]) || token::token_value(t[i]) > NumberTable::capacity)
            return std::nullopt;
        return statement.numbers.values[static_cast<std::size_t>(token::token_value(t[i]))];
    };
    auto is_end = [&](int i) { return i <= t.count && t[i] == token::line_feed; };
    auto is_comma = [&](int i) { return i <= t.count && t[i] == token::comma; };
    const auto d = number(2);
    if (!d || !(*d > 0.0f))
        return std::nullopt;
    if (is_end(3))
        return CutterChange{0, *d, 0.0f};
    const auto r = number(4);
    if (!is_comma(3) || !r || *r < 0.0f)
        return std::nullopt;
    if (is_end(5))
        return CutterChange{0, *d, *r};
    const auto h = number(6);
    if (!is_comma(5) || !h || !(*h > 0.0f) || !is_end(7))
        return std::nullopt;
    return CutterChange{0, *d, *r};
}

} // namespace

std::vector<CutterChange> cutters_of_program_file(const std::string& path, std::string& message)
{
    std::vector<CutterChange> cutters;
    RecordReader file;
    if (is_special_file(path)) {
        message = "PROGRAM DATA FILE IS NOT A PLAIN FILE";
        return cutters;
    }
    if (!file.open(path)) {
        message = "PROGRAM DATA FILE CANNOT BE OPENED";
        return cutters;
    }
    Statement statement;
    for (long count = 0; count < most_records; ++count) {
        int isn = 0;
        const Message* problem = nullptr;
        const sec2::RecordRead read = sec2::read_statement_record(file, statement, isn, problem);
        if (read == sec2::RecordRead::end)
            break;
        if (read == sec2::RecordRead::damaged) {
            message = problem->text;
            break;
        }
        if (read != sec2::RecordRead::statement || statement.tokens[1] != code::cutr)
            continue;
        if (auto c = cutter_of(statement); c && cutters.size() < static_cast<std::size_t>(most_cutters)) {
            c->isn = isn;
            cutters.push_back(*c);
        }
    }
    if (cutters.empty() && message.empty())
        message = no_cutter_defined;
    return cutters;
}

CutterChange cutter_at(const std::vector<CutterChange>& cutters, int isn)
{
    CutterChange in_force;
    // The statements come in ISN order; a later one of the same ISN wins.
    for (const CutterChange& c : cutters)
        if (c.isn <= isn)
            in_force = c;
    return in_force;
}

} // namespace vorl
