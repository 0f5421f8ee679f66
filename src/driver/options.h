// The command line of vorl: the part program or drawing, and what to run after the two sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::driver {

struct Options {
    std::string source;                    // the part program, or a drawing (DRAWING.dxf)
    bool dxf_options_given = false;        // even empty: refused with a part program
    std::vector<std::string> dxf_options;  // passed on to vorldxf
    std::string post_dialect;              // empty: no post
    std::vector<std::string> post_options; // passed on to vorlpost
    bool plot = false;
    std::vector<std::string> plot_options; // passed on to ORBISCO after the CL file
    bool sim = false;
    std::vector<std::string> sim_options; // passed on to vorlsim before the CL file
    std::string outdir;                    // empty: beside the source
    bool listing = false;                  // stage listings to standard output, not to files
    bool keep_going = false;
    bool strict = false; // a stage's warnings stop the run as errors do
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string problem; // why the command line was refused
};

ParsedOptions parse_options(const std::vector<std::string>& arguments);

// A source whose name ends in ".dxf", in any case, is a drawing that vorldxf turns into the
// part program first.
bool is_drawing(std::string_view source);

extern const std::string_view usage_text;

} // namespace vorl::driver
