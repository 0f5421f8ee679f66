// The height field: its grid, the stock it starts as, the volume taken from it.
#include "height_field.h"

#include <algorithm>
#include <cmath>

namespace vorl::sim {

std::vector<double> inside_stretches(const std::vector<Outline>& outlines, double y)
{
    std::vector<double> crossings;
    for (const Outline& o : outlines) {
        const std::size_t n = o.x.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t l = (k + 1) % n;
            const double ya = o.y[k], yb = o.y[l];
            // Half-open in y, so a vertex on the row counts once.
            if ((ya <= y) == (yb <= y))
                continue;
            crossings.push_back(o.x[k] + (y - ya) / (yb - ya) * (o.x[l] - o.x[k]));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    return crossings;
}

std::vector<float> HeightField::initial_row(int j) const
{
    std::vector<float> row(static_cast<std::size_t>(nx), static_cast<float>(blank.empty() ? stock.z1 : stock.z0));
    if (blank.empty())
        return row;
    const std::vector<double> stretches = inside_stretches(blank, y_of(j));
    for (std::size_t k = 0; k + 1 < stretches.size(); k += 2) {
        const int i0 = std::max(0, bounded_cell(std::ceil((stretches[k] - stock.x0) / step - 0.5)));
        const int i1 = std::min(nx - 1, bounded_cell(std::floor((stretches[k + 1] - stock.x0) / step - 0.5)));
        for (int i = i0; i <= i1; ++i)
            row[static_cast<std::size_t>(i)] = static_cast<float>(stock.z1);
    }
    return row;
}

double default_step(const Stock& s)
{
    const double w = s.x1 - s.x0, h = s.y1 - s.y0;
    const auto cells = [&](double step) { return std::ceil(w / step) * std::ceil(h / step); };
    const double most = static_cast<double>(most_cells);
    // A narrow stock is one cell across: its length alone then bounds the step.
    double step = std::max(std::sqrt(w * h / most), std::max(w, h) / most);
    // Up to two significant digits, then up by those digits until the grid fits (a few steps at
    // most; by a hundredth after a hundred, should rounding hold it back).
    const double unit = std::pow(10.0, std::floor(std::log10(step)) - 1.0);
    step = std::ceil(step / unit - 1.0e-9) * unit;
    for (int k = 0; cells(step) > most; ++k)
        step = k < 100 ? step + unit : step * 1.01;
    return step;
}

bool make_field(HeightField& f, const Stock& stock, double step, const std::vector<Outline>& blank)
{
    const double nx = std::max(1.0, std::ceil((stock.x1 - stock.x0) / step - 1.0e-9));
    const double ny = std::max(1.0, std::ceil((stock.y1 - stock.y0) / step - 1.0e-9));
    if (nx * ny > static_cast<double>(most_cells))
        return false;
    f.stock = stock;
    f.step = step;
    f.nx = static_cast<int>(nx);
    f.ny = static_cast<int>(ny);
    f.blank = blank;
    f.z.assign(static_cast<std::size_t>(f.nx) * static_cast<std::size_t>(f.ny), static_cast<float>(stock.z1));
    if (!blank.empty())
        for (int j = 0; j < f.ny; ++j) {
            const std::vector<float> row = f.initial_row(j);
            std::copy(row.begin(), row.end(), f.z.begin() + static_cast<std::ptrdiff_t>(j) * f.nx);
        }
    return true;
}

double removed_volume(const HeightField& f)
{
    double volume = 0.0;
    for (int j = 0; j < f.ny; ++j) {
        const std::vector<float> row = f.initial_row(j);
        double sum = 0.0;
        for (int i = 0; i < f.nx; ++i)
            sum += static_cast<double>(row[static_cast<std::size_t>(i)]) - static_cast<double>(f.at(i, j));
        volume += sum;
    }
    return volume * f.step * f.step;
}

} // namespace vorl::sim
