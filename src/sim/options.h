// The command line of vorlsim.
#pragma once

#include "height_field.h"
#include "option_parser.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vorl::sim {

// A drawing and the layer of its outline ("" for every layer).
struct DrawingName {
    std::string file;
    std::string layer;
};

struct Options {
    std::vector<std::string> inputs; // the CL data files, cut in turn
    std::optional<double> cutter_diameter, cutter_corner;
    std::optional<Stock> stock;
    std::optional<DrawingName> stock_drawing;
    std::optional<double> grid;
    std::optional<double> floor;
    std::optional<DrawingName> part;
    std::optional<double> part_depth;
    std::string regions; // the regions file of a job, "" for none
    double tolerance = 0.01;
    std::string report;  // the JSON report, "" for none
    std::string picture; // "" for PART.sim.png beside the CL data
    bool no_picture = false;
    int threads = 0;     // 0: as many as the machine has
};

struct CommandLine {
    using Action = cli::Action;
    Action action = Action::run;
    Options options;
    std::string message;
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);
void print_help(std::ostream& out);

} // namespace vorl::sim
