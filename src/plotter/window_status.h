// The status strip of the window: the ISN of the last record drawn, the scale, and the part's
// coordinates under the pointer; the stretch of the window's fit.
#pragma once

#include "picture_vectors.h"
#include "vector_lib.h"

#include <optional>
#include <string>

namespace vorl::plot {

// The part point shown at window coordinates (wx, wy) under the plot matrix: the point of the
// picture's plane through the plot position (plot z 0); nothing for a matrix that cannot be
// turned back.
std::optional<Vec3> part_point_at(const Transform& plot_matrix, double wx, double wy);

// The scale the picture shows the part at: plot units per part unit along x under the matrix,
// times the view's zoom.
double shown_scale(const Transform& plot_matrix, const View& view);

// The stretch of y that makes a unit of the part take as many pixels in y as in x in a picture
// area under the plot matrix (rows x and y of its rotation part); 1 for a matrix without a y row.
double square_pixel_stretch(const Transform& plot_matrix, const PictureArea& area);

// "ISN    12   SCALE    0.05455" and, with a pointer over the picture, "   X   12.3456  Y ...".
std::string status_text(int isn, const Transform& plot_matrix, const View& view, const std::optional<Vec3>& pointer);

} // namespace vorl::plot
