// Fuzz target: a program data file (.PRO) through the record layer, Section 2's statement record
// reader, and vorldump.
#include "fuzz_support.h"
#include "program_data.h"
#include "record_file.h"
#include "statement.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace vorl;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.PRO", data, size);

    RecordReader file;
    if (!file.open("part.PRO"))
        std::abort();
    auto statement = std::make_unique<Statement>();
    // Every read takes at least one framing count, so a file of this size ends within this many.
    const std::size_t most_reads = size / 4 + 2;
    for (std::size_t reads = 0;; ++reads) {
        if (reads > most_reads)
            std::abort(); // the reader is not moving on
        int isn = 0;
        const Message* problem = nullptr;
        sec2::RecordRead read = sec2::read_statement_record(file, *statement, isn, problem);
        if (read == sec2::RecordRead::end || read == sec2::RecordRead::damaged)
            break;
        if (read == sec2::RecordRead::statement) {
            const TokenList& tokens = statement->tokens;
            if (tokens.count < 1 || tokens.count > sec2::max_record_tokens || statement->numbers.count() < 0 ||
                statement->numbers.count() > NumberTable::capacity)
                std::abort();
        }
    }
    file.close();

    fuzz::run_vorldump("part.PRO");
    return 0;
}
