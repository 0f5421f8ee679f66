// The picture of the simulated part: the stock after cutting in an oblique and a top view,
// hill-shaded and coloured by height, with a scale bar and the faults marked with a legend.
#pragma once

#include "height_field.h"
#include "part_check.h"
#include "simulate.h"

#include <string>
#include <vector>

namespace vorl::sim {

struct PictureFaults {
    const std::vector<Point>* rapid_marks = nullptr;
    std::vector<Point> floor_marks;
    const std::vector<RegionFaults>* part = nullptr;
};

// Writes the picture as an RGB PNG (no time chunk: the same cut gives the same bytes). False,
// with problem set, when it cannot be written.
bool write_picture(const std::string& path, const std::string& title, const HeightField& field,
                   const PictureFaults& faults, std::string& problem);

} // namespace vorl::sim
