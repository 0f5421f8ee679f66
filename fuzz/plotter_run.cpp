// Fuzz target: a CL data file (.CLF) through the whole of ORBISCO, headless: the reader, the
// plot commands, the drawing, the end-of-plot report and the pictures.
#include "fuzz_support.h"
#include "keyboard.h"
#include "parameter_file.h"
#include "plotter.h"
#include "video_kit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

using namespace vorl;

namespace {

// The plotter's way out, turned into a return from the run.
struct RunEnded {
    int status;
};

class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer null_buffer;
std::ostream null_console(&null_buffer);
std::ostream* console = &null_console; // standard output when VORL_FUZZ_VERBOSE is set

void remove_outputs(int pictures)
{
    std::remove(plot::parameter_file_name);
    for (int k = 1; k <= pictures; ++k)
        std::remove(("PPLOT" + std::to_string(k) + ".PNG").c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    if (std::getenv("VORL_FUZZ_VERBOSE") != nullptr)
        console = &std::cout;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.CLF", data, size);

    // The pictures go to the scratch folder and are removed after the run. The keyboard has
    // no keys: every wait answers Enter and "PLOT AGAIN?" takes N, so the run ends after one plot.
    plot::HeadlessSurface surface(plot::adapter_vga, "", true);
    plot::Keyboard keys = plot::Keyboard::from_text("", *console);
    plot::Plotter plotter(surface, keys, *console);
    plotter.end_program = [](int status) { throw RunEnded{status}; };
    int status = -1;
    try {
        plot::run_orbisco(plotter, "part.CLF", std::vector<std::string>{});
    } catch (const RunEnded& ended) {
        status = ended.status;
    }
    if (status != 0 && status != 1)
        std::abort(); // the run ended some other way than its two return codes
    plotter.cl_file.close();
    plotter.parameters.close();
    remove_outputs(surface.pictures_finished());
    return 0;
}
