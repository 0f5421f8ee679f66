// The part check: the cells of each region by its outlines, the distance of every cell to the
// part (exact Euclidean distance transforms), the material still joined to the part, and the
// faults beyond the tolerance.
#include "part_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorl::sim {

namespace {

// Cells whose centre lies this many steps from the outline or nearer are not judged: the field
// tells an edge to within a cell, and the cutter's float positions to a little more.
constexpr double edge_cells = 1.5;
// "No source": far beyond any squared distance of a grid within most_cells, and far from the
// largest float.
constexpr float far = 1.0e20f;
constexpr double beyond = 1.0e30;

// Squared distances along one line (Felzenszwalb and Huttenlocher's lower envelope of
// parabolas): f holds 0 at the sources and `far` elsewhere, d gets the squared distance to the
// nearest source.
void distance_line(const std::vector<float>& f, std::size_t n, std::vector<float>& d, std::vector<std::size_t>& v,
                   std::vector<double>& z)
{
    const auto value = [&f](std::size_t q) { return static_cast<double>(f[q]) + static_cast<double>(q * q); };
    const auto cross = [&](std::size_t q, std::size_t p) {
        return (value(q) - value(p)) / (2.0 * (static_cast<double>(q) - static_cast<double>(p)));
    };
    std::size_t k = 0;
    v[0] = 0;
    z[0] = -beyond;
    z[1] = beyond;
    for (std::size_t q = 1; q < n; ++q) {
        double s = cross(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = cross(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = beyond;
    }
    k = 0;
    for (std::size_t q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<double>(q))
            ++k;
        const double gap = static_cast<double>(q) - static_cast<double>(v[k]);
        d[q] = static_cast<float>(gap * gap + static_cast<double>(f[v[k]]));
    }
}

// The distance in cells from every cell of a w x h grid to the nearest source cell.
std::vector<float> distance_field(const std::vector<std::uint8_t>& source, int w, int h)
{
    const auto uw = static_cast<std::size_t>(w), uh = static_cast<std::size_t>(h);
    std::vector<float> g(uw * uh);
    for (std::size_t k = 0; k < g.size(); ++k)
        g[k] = source[k] ? 0.0f : far;
    const std::size_t n = std::max(uw, uh);
    std::vector<float> f(n), d(n);
    std::vector<double> z(n + 1);
    std::vector<std::size_t> v(n);
    for (std::size_t x = 0; x < uw; ++x) {
        for (std::size_t y = 0; y < uh; ++y)
            f[y] = g[y * uw + x];
        distance_line(f, uh, d, v, z);
        for (std::size_t y = 0; y < uh; ++y)
            g[y * uw + x] = d[y];
    }
    for (std::size_t y = 0; y < uh; ++y) {
        std::copy(g.begin() + static_cast<std::ptrdiff_t>(y * uw), g.begin() + static_cast<std::ptrdiff_t>((y + 1) * uw),
                  f.begin());
        distance_line(f, uw, d, v, z);
        for (std::size_t x = 0; x < uw; ++x)
            g[y * uw + x] = std::sqrt(d[x]);
    }
    return g;
}

} // namespace

std::vector<RegionFaults> check_part(const HeightField& field, const std::vector<PartRegion>& regions, double reach,
                                     double tolerance)
{
    std::vector<RegionFaults> all;
    for (const PartRegion& region : regions) {
        RegionFaults faults;
        faults.name = region.name;
        faults.depth = region.depth;
        // The grid padded by the cutter's reach, so the cutter may stand beyond the stock.
        const int pad = bounded_cell(std::ceil(reach / field.step)) + 2;
        const int w = field.nx + 2 * pad, h = field.ny + 2 * pad;
        const auto index = [w](int i, int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i); };
        std::vector<std::uint8_t> part(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        for (int j = 0; j < h; ++j) {
            const std::vector<double> s = inside_stretches(region.outlines, field.y_of(j - pad));
            for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
                const int i0 = std::max(0, bounded_cell(std::ceil((s[k] - field.stock.x0) / field.step - 0.5)) + pad);
                const int i1 = std::min(w - 1, bounded_cell(std::floor((s[k + 1] - field.stock.x0) / field.step - 0.5)) + pad);
                for (int i = i0; i <= i1; ++i)
                    part[index(i, j)] = 1;
            }
        }
        std::vector<std::uint8_t> outside(part.size());
        for (std::size_t k = 0; k < part.size(); ++k)
            outside[k] = part[k] ? 0 : 1;
        const std::vector<float> to_part = distance_field(part, w, h);
        const std::vector<float> to_outside = distance_field(outside, w, h);
        // Where the cutter's axis may stand clear of the part, and what its side reaches from there.
        // The axis is kept the unjudged edge further off, so that the reach found by cells falls
        // short of the true one rather than beyond it.
        const double reach_cells = reach / field.step;
        std::vector<std::uint8_t> free(part.size());
        for (std::size_t k = 0; k < part.size(); ++k)
            free[k] = static_cast<double>(to_part[k]) >= reach_cells + edge_cells ? 1 : 0;
        const std::vector<float> to_free = distance_field(free, w, h);

        // Material outside the part that stays joined to it: what is cut free of it falls away.
        const float keep = static_cast<float>(region.depth + tolerance);
        std::vector<std::uint8_t> joined(static_cast<std::size_t>(field.nx) * static_cast<std::size_t>(field.ny), 0);
        std::vector<std::pair<int, int>> stack;
        const auto cell = [&field](int i, int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(field.nx) + static_cast<std::size_t>(i); };
        const auto in_part = [&](int i, int j) { return part[index(i + pad, j + pad)] != 0; };
        for (int j = 0; j < field.ny; ++j)
            for (int i = 0; i < field.nx; ++i) {
                if (in_part(i, j) || field.at(i, j) <= keep)
                    continue;
                const bool beside = (i > 0 && in_part(i - 1, j)) || (i + 1 < field.nx && in_part(i + 1, j)) ||
                                    (j > 0 && in_part(i, j - 1)) || (j + 1 < field.ny && in_part(i, j + 1));
                if (beside && !joined[cell(i, j)]) {
                    joined[cell(i, j)] = 1;
                    stack.push_back({i, j});
                }
            }
        while (!stack.empty()) {
            const auto [i, j] = stack.back();
            stack.pop_back();
            const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto& n : next) {
                const int a = n[0], b = n[1];
                if (a < 0 || b < 0 || a >= field.nx || b >= field.ny || joined[cell(a, b)] || in_part(a, b) ||
                    field.at(a, b) <= keep)
                    continue;
                joined[cell(a, b)] = 1;
                stack.push_back({a, b});
            }
        }

        faults.marks.assign(joined.size(), 0);
        for (int j = 0; j < field.ny; ++j) {
            const std::vector<float> initial = field.initial_row(j);
            for (int i = 0; i < field.nx; ++i) {
                const std::size_t k = index(i + pad, j + pad);
                const double z = field.at(i, j);
                const Point at{field.x_of(i), field.y_of(j), z};
                if (part[k]) {
                    if (static_cast<double>(to_outside[k]) <= edge_cells)
                        continue;
                    const double depth = static_cast<double>(initial[static_cast<std::size_t>(i)]) - std::max(z, region.depth);
                    if (depth <= tolerance)
                        continue;
                    ++faults.gouge.cells;
                    faults.marks[cell(i, j)] = 1;
                    if (!faults.gouge.worst || depth > faults.gouge.worst->depth)
                        faults.gouge.worst = FaultPlace{-1, 0, at, depth};
                } else if (joined[cell(i, j)] && static_cast<double>(to_part[k]) > edge_cells &&
                           static_cast<double>(to_free[k]) <= reach_cells) {
                    const double depth = z - region.depth;
                    ++faults.uncut.cells;
                    faults.marks[cell(i, j)] = 2;
                    if (!faults.uncut.worst || depth > faults.uncut.worst->depth)
                        faults.uncut.worst = FaultPlace{-1, 0, at, depth};
                }
            }
        }
        faults.gouge.area = static_cast<double>(faults.gouge.cells) * field.step * field.step;
        faults.uncut.area = static_cast<double>(faults.uncut.cells) * field.step * field.step;
        all.push_back(std::move(faults));
    }
    return all;
}

} // namespace vorl::sim
