// Fuzz target: a CL data file (.CLF) through the record layer, the plotter's record reader
// (`cl_read_record`), the record decoder, and vorldump.
#include "cl_record.h"
#include "error_reporter.h"
#include "fuzz_support.h"
#include "record_file.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

using namespace vorl;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.CLF", data, size);

    RecordReader file;
    if (!file.open("part.CLF"))
        std::abort();
    std::ostringstream console;
    ErrorReporter errors;
    errors.out = &console;
    int pauses = 0;
    cl::PauseFn pause = [&pauses](std::string_view) { ++pauses; };
    cl::ClRecord area;
    // Every read takes at least one framing count, so a file of this size ends within this many.
    const std::size_t most_reads = size / 4 + 2;
    for (std::size_t reads = 0;; ++reads) {
        if (reads > most_reads)
            std::abort(); // the reader is not moving on
        cl::ClReadStatus status = cl::cl_read_record(file, area, errors, pause);
        if (status == cl::ClReadStatus::end_of_file || status == cl::ClReadStatus::damaged)
            break;
        if (status == cl::ClReadStatus::ok) {
            if (area.n < 0 || area.n > cl::max_data_words || errors.isn != area.isn)
                std::abort();
            // What the listing and the plotter read of a record.
            for (int k = 0; k <= area.real_count() + 1; ++k) {
                (void)area.real(k);
                (void)area.slot_is_minor(k);
            }
        }
    }
    file.close();

    // The decoder on the same bytes as one record without framing.
    cl::ClRecord decoded;
    (void)cl::decode_record(std::span<const std::uint8_t>(data, size), decoded);

    fuzz::run_vorldump("part.CLF");
    return 0;
}
