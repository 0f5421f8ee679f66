// Fuzz target: a DXF drawing through the whole of vorldxf: the structure check, the library's
// reading, blocks placed, the geometry named, the only closed chain found and a contour planned
// round it, outside and inside, and the statements written and renamed.
#include "dxf_run.h"
#include "fuzz_support.h"

#include <cstdio>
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
    fuzz::write_file("part.dxf", data, size);
    for (const bool inside : {false, true}) {
        dxf::Options options;
        options.input = "part.dxf";
        options.output = "part.src";
        options.profile = true;
        options.program = true;
        options.contour.cutter = 6.0;
        options.contour.inside = inside;
        std::ostringstream out, err;
        dxf::run_dxf(options, out, err);
        std::remove("part.src");
    }
    return 0;
}
