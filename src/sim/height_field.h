// The stock as a height field (Z-map): one height of material per cell of a regular XY grid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorl::sim {

// A whole number of cells as an int, held within a billion either way (a NaN gives 0) so that a
// place far off the field converts safely; callers clamp it to the field.
inline int bounded_cell(double cells)
{
    return cells == cells ? static_cast<int>(std::clamp(cells, -1.0e9, 1.0e9)) : 0;
}

struct Stock {
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
};

// A closed outline in XY, as a polygon (its last point joins its first).
struct Outline {
    std::vector<double> x, y;
};

// The x stretches of a row at height y that lie inside the outlines (even-odd: an outline inside
// another is a hole), sorted: x0, x1, x0, x1, ...
std::vector<double> inside_stretches(const std::vector<Outline>& outlines, double y);

struct HeightField {
    Stock stock;
    double step = 0.0;
    int nx = 0, ny = 0;
    std::vector<float> z; // row by row from y0; the stock's bottom z0 where there is no material
    std::vector<Outline> blank; // the stock's outline when it is not the box

    // The centre of a cell.
    double x_of(int i) const { return stock.x0 + (i + 0.5) * step; }
    double y_of(int j) const { return stock.y0 + (j + 0.5) * step; }
    float& at(int i, int j) { return z[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i)]; }
    float at(int i, int j) const { return z[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i)]; }
    // The height a row's cells had before cutting: z1 inside the blank, z0 outside.
    std::vector<float> initial_row(int j) const;
};

// The cells a field may hold: 4M, a float each (16 MB).
constexpr long most_cells = 4'000'000;

// The finest step of two significant digits whose grid over the stock stays within most_cells.
double default_step(const Stock& stock);

// The field over the stock at the step, full of material. False when the grid would exceed
// most_cells (nothing allocated).
bool make_field(HeightField& field, const Stock& stock, double step, const std::vector<Outline>& blank);

// The volume the cutting took away.
double removed_volume(const HeightField& field);

} // namespace vorl::sim
