// Fuzz target: a CL data file (.CLF) through the whole of vorlpost, for LinuxCNC and for GRBL,
// in mm and in inch, with the summary: the reader and grouping, the arcs, the cycles, every
// record routine, the numbers and the file written and renamed.
#include "post_run.h"
#include "fuzz_support.h"

#include <cstdio>
#include <sstream>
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
    fuzz::write_vocabulary_file();
    fuzz::write_file("part.CLF", data, size);
    // The same data again as a second file: grbl's run joins the two.
    fuzz::write_file("more.CLF", data, size);
    for (const char* dialect : {"linuxcnc", "grbl"}) {
        post::Options options;
        options.inputs = {"part.CLF"};
        if (dialect[0] == 'g')
            options.inputs.push_back("more.CLF");
        options.output = "part.ngc";
        options.dialect = dialect;
        options.units = dialect[0] == 'l' ? post::Units::mm : post::Units::inch;
        options.feed = 100.0;
        options.summary = true;
        options.line_numbers = dialect[0] == 'g';
        std::ostringstream out, err;
        post::run_post(options, out, err);
        std::remove("part.ngc");
    }
    return 0;
}
