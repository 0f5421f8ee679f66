// Fuzz target: a canon data file (.CAN) through the record layer, the canon loader, its look-ups,
// the canon print statement, and vorldump.
#include "canon.h"
#include "canon_print.h"
#include "error_reporter.h"
#include "fuzz_support.h"
#include "geometry_dispatch.h"
#include "vocab_codes.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vorl;

namespace {

// Everything a program may ask of a canon it has loaded, entry by entry and as a whole.
void use_canon(Canon& canon)
{
    CanonEntry entry;
    CanonEntry fetched;
    for (int index = 1; index < canon.next_free() && canon.entry_at(index, entry); index += entry.length()) {
        for (int n = 0; n <= entry.value_count() + 1; ++n)
            (void)canon.value(index, n);
        (void)canon.scalar_value(entry.name());
        if (canon.fetch(entry.name(), fetched))
            (void)sec1::format_canon_entry(fetched);
    }

    // PRT/ALL as the lexer's first pass leaves it.
    std::ostringstream console;
    ErrorReporter errors;
    errors.out = &console;
    sec1::GeometryContext geometry(canon, errors);
    auto statement = std::make_unique<Statement>();
    statement->tokens[1] = code::canon_print;
    statement->tokens[2] = code::all;
    statement->tokens[3] = token::line_feed;
    statement->tokens.count = 3;
    sec1::print_canon(*statement, geometry, console);

    // The record of a loaded canon loads again into the same record.
    std::vector<std::int16_t> record = canon.canon_record();
    auto again = std::make_unique<Canon>();
    std::string message;
    if (!again->load_canon_record(record, message) || again->canon_record() != record)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.CAN", data, size);
    std::string message;

    auto canon = std::make_unique<Canon>();
    if (canon->load_canon_file("part.CAN", message))
        use_canon(*canon);

    // The same bytes as a record already unframed, so the entry checks meet every word pattern
    // and not only those behind sound framing.
    std::vector<std::int16_t> words(size / 2);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 2);
    auto unframed = std::make_unique<Canon>();
    if (unframed->load_canon_record(words, message))
        use_canon(*unframed);

    fuzz::run_vorldump("part.CAN");
    return 0;
}
