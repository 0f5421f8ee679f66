// The command line of vorldxf.
#pragma once

#include "contour.h"
#include "job.h"
#include "option_parser.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct Options {
    std::string input, output, layer, names;
    bool profile = false;
    std::string profile_layer;
    bool program = false;
    ContourOptions contour;
    bool job = false;
    JobOptions job_options;
};

struct CommandLine {
    using Action = cli::Action;
    Action action = Action::run;
    std::string message;
    Options options;
    // Two drawings, one of them right after a bare --profile: that one may be a layer of the other.
    std::string stray_layer, stray_drawing;
};

// The message of a refused command line, with the hint "did you mean --profile=LAYER?" when the
// stray word is a layer of the drawing.
std::string refusal_text(const CommandLine& line);

CommandLine parse_command_line(const std::vector<std::string>& arguments);
void print_help(std::ostream& out);

} // namespace vorl::dxf
