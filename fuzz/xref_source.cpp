// Fuzz target: part program source through vorlxrf's line reader, scanner, symbol table and
// listing, wide and narrow.
#include "fuzz_support.h"
#include "options.h"
#include "xref_run.h"

#include <cstdlib>
#include <sstream>

using namespace vorl;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.src", data, size);

    for (bool narrow : {false, true}) {
        xref::Options options;
        options.narrow = narrow;
        options.listing_argument = "part.x";
        options.inputs = {"part.src"};
        std::ostringstream out;
        std::ostringstream err;
        if (xref::run_xref(options, out, err) != 0)
            std::abort(); // a readable file and a writable listing: the run has nothing to stop it
    }
    return 0;
}
