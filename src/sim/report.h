// The report of a simulation: on the console, and as JSON for tools.
#pragma once

#include "height_field.h"
#include "part_check.h"
#include "simulate.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vorl::sim {

struct Report {
    std::vector<std::string> inputs; // the CL data files, cut in turn
    std::string stock_source;  // how the stock was found
    std::string grid_source;   // how the step was found
    std::vector<std::string> cutters; // "D 10.000 flat from ISN 5", ...
    const HeightField* field = nullptr;
    double volume = 0.0;
    const Simulation* simulation = nullptr;
    bool floor_checked = false;
    int isn_without_cutter = 0, file_without_cutter = 0;
    std::vector<RegionFaults> part; // empty without --part
    std::string part_source;

    bool any_fault() const;
    // "ISN 12" for one file; "B.CLF: ISN 12" when several are cut in turn.
    std::string isn_text(int file, int isn) const;
};

// A number with the decimals given; one that rounds to zero shows no sign.
std::string fixed(double value, int decimals = 3);

void print_report(const Report& report, std::ostream& out);
std::string json_report(const Report& report);

} // namespace vorl::sim
