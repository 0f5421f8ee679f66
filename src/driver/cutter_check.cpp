// Reading the program data file for the first contouring motion that comes before any cutter.
#include "cutter_check.h"

#include "program_data.h"
#include "record_file.h"
#include "vocab_codes.h"

namespace vorl::driver {

namespace {

// Records read at most; a larger file is left unchecked past them, as the program data file of a
// real part holds far fewer.
constexpr long most_records = 1'000'000;

bool is_contouring(Token major)
{
    return major == code::go || major == code::glf || major == code::grt || major == code::gfw || major == code::gbk;
}

} // namespace

std::optional<std::string> no_cutter_warning(const std::string& program_data_path)
{
    RecordReader file;
    if (!file.open(program_data_path))
        return std::nullopt;
    Statement statement;
    for (long count = 0; count < most_records; ++count) {
        int isn = 0;
        const Message* problem = nullptr;
        const sec2::RecordRead read = sec2::read_statement_record(file, statement, isn, problem);
        if (read == sec2::RecordRead::end || read == sec2::RecordRead::damaged)
            return std::nullopt;
        if (read != sec2::RecordRead::statement)
            continue;
        // Any CUTR counts, even one Section 2 refuses: that refusal is an error of its own.
        if (statement.tokens[1] == code::cutr)
            return std::nullopt;
        if (is_contouring(statement.tokens[1]))
            return "no cutter given before ISN " + std::to_string(isn) + ": the path runs on the geometry";
    }
    return std::nullopt;
}

} // namespace vorl::driver
