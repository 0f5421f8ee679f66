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
                    faults.marks.push_back({cell(i, j), 1});
                    if (!faults.gouge.worst || depth > faults.gouge.worst->depth)
                        faults.gouge.worst = FaultPlace{-1, 0, at, depth};
                } else if (joined[cell(i, j)] && static_cast<double>(to_part[k]) > edge_cells &&
                           static_cast<double>(to_free[k]) <= reach_cells) {
                    const double depth = z - region.depth;
                    ++faults.uncut.cells;
                    faults.marks.push_back({cell(i, j), 2});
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

namespace vorl::sim {

namespace {

// A cell's centre within a polygon (even-odd), by the stretches of its row.
bool inside(const std::vector<double>& stretches, double x)
{
    for (std::size_t k = 0; k + 1 < stretches.size(); k += 2)
        if (x >= stretches[k] && x <= stretches[k + 1])
            return true;
    return false;
}

} // namespace

std::vector<RegionFaults> check_regions(const HeightField& field, const JobRegions& job, double reach, double tolerance)
{
    const int w = field.nx, h = field.ny;
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const auto index = [w](int i, int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i); };

    // The entries: the part's top, then the regions that are cut. `owner` 0 is the part.
    std::vector<RegionFaults> all(1);
    all[0].name = "TOP";
    all[0].depth = job.top;
    std::vector<std::size_t> entry_of(job.regions.size(), 0);
    std::vector<std::size_t> region_of(1, 0); // of each entry but the first
    std::vector<Outline> walls; // outlines and cutouts: even-odd, what lies inside is the part
    for (std::size_t r = 0; r < job.regions.size(); ++r) {
        const JobRegion& region = job.regions[r];
        if (region.kind == RegionKind::tab)
            continue;
        entry_of[r] = all.size();
        region_of.push_back(r);
        RegionFaults f;
        f.name = std::string(region_kind_word(region.kind)) + " " + region.name;
        f.depth = region.depth;
        all.push_back(std::move(f));
        if (region.kind == RegionKind::outline || region.kind == RegionKind::cutout)
            walls.push_back(region.outline);
    }

    // Each cell's floor (low), how high its material may stand (high), and whose it is: the part
    // at the top, off it the outline's floor, then each region over the cells of its box.
    std::vector<float> low(cells, static_cast<float>(job.top)), high(cells);
    std::vector<std::uint32_t> owner(cells, 0);
    std::vector<std::uint8_t> is_hole(cells, 0);
    double outside = job.top;
    std::size_t outside_owner = 0;
    for (std::size_t r = 0; r < job.regions.size(); ++r)
        if (job.regions[r].kind == RegionKind::outline && (outside_owner == 0 || job.regions[r].depth < outside)) {
            outside = job.regions[r].depth;
            outside_owner = entry_of[r];
        }
    for (int j = 0; j < h; ++j) {
        const std::vector<double> part = inside_stretches(walls, field.y_of(j));
        for (int i = 0; i < w; ++i)
            if (!inside(part, field.x_of(i))) {
                low[index(i, j)] = static_cast<float>(outside);
                owner[index(i, j)] = static_cast<std::uint32_t>(outside_owner);
            }
    }
    const auto column = [&field, w](double x) { return std::clamp(bounded_cell(std::floor((x - field.stock.x0) / field.step)), 0, w - 1); };
    const auto row = [&field, h](double y) { return std::clamp(bounded_cell(std::floor((y - field.stock.y0) / field.step)), 0, h - 1); };
    // Calls `take` with every cell of the region's box whose centre lies inside it.
    const auto each_cell = [&](const JobRegion& r, const auto& take) {
        if (r.kind == RegionKind::hole) {
            const double radius = r.diameter / 2.0;
            for (int j = row(r.y - radius); j <= row(r.y + radius); ++j)
                for (int i = column(r.x - radius); i <= column(r.x + radius); ++i)
                    if (std::hypot(field.x_of(i) - r.x, field.y_of(j) - r.y) <= radius)
                        take(index(i, j));
            return;
        }
        const auto [x0, x1] = std::minmax_element(r.outline.x.begin(), r.outline.x.end());
        const auto [y0, y1] = std::minmax_element(r.outline.y.begin(), r.outline.y.end());
        for (int j = row(*y0); j <= row(*y1); ++j) {
            const std::vector<double> s = inside_stretches({r.outline}, field.y_of(j));
            for (int i = column(*x0); i <= column(*x1); ++i)
                if (inside(s, field.x_of(i)))
                    take(index(i, j));
        }
    };
    // Off the part, the floor of the smallest cutout round it: the largest first.
    std::vector<std::size_t> cutouts;
    const auto box_area = [&job](std::size_t r) {
        const Outline& o = job.regions[r].outline;
        const auto [x0, x1] = std::minmax_element(o.x.begin(), o.x.end());
        const auto [y0, y1] = std::minmax_element(o.y.begin(), o.y.end());
        return (*x1 - *x0) * (*y1 - *y0);
    };
    for (std::size_t r = 0; r < job.regions.size(); ++r)
        if (job.regions[r].kind == RegionKind::cutout)
            cutouts.push_back(r);
    std::stable_sort(cutouts.begin(), cutouts.end(), [&](std::size_t a, std::size_t b) { return box_area(a) > box_area(b); });
    for (const std::size_t r : cutouts)
        each_cell(job.regions[r], [&](std::size_t k) {
            if (owner[k] != 0) {
                low[k] = static_cast<float>(job.regions[r].depth);
                owner[k] = static_cast<std::uint32_t>(entry_of[r]);
            }
        });
    // On the part a pocket takes it down and an island in a pocket keeps it up; a hole goes down
    // anywhere.
    for (const RegionKind kind : {RegionKind::pocket, RegionKind::island, RegionKind::hole})
        for (std::size_t r = 0; r < job.regions.size(); ++r) {
            const JobRegion& region = job.regions[r];
            if (region.kind != kind)
                continue;
            const auto floor = static_cast<float>(region.depth);
            each_cell(region, [&](std::size_t k) {
                const bool in_pocket = owner[k] != 0 && job.regions[region_of[owner[k]]].kind == RegionKind::pocket;
                const bool take = kind == RegionKind::hole     ? floor < low[k]
                                  : kind == RegionKind::pocket ? owner[k] == 0 && floor < low[k]
                                                               : in_pocket && floor > low[k];
                if (!take)
                    return;
                low[k] = floor;
                owner[k] = static_cast<std::uint32_t>(entry_of[r]);
                is_hole[k] = kind == RegionKind::hole;
            });
        }
    high = low;
    // A tab stands off the part across the cutter's path, as wide as asked and the cutter's ends
    // beyond.
    for (const JobRegion& t : job.regions) {
        if (t.kind != RegionKind::tab)
            continue;
        const double along = t.width / 2.0 + reach + field.step, across = 2.0 * reach + field.step * edge_cells;
        const double extent = along + across;
        for (int j = row(t.y - extent); j <= row(t.y + extent); ++j)
            for (int i = column(t.x - extent); i <= column(t.x + extent); ++i) {
                const std::size_t k = index(i, j);
                const double dx = field.x_of(i) - t.x, dy = field.y_of(j) - t.y;
                if (owner[k] != 0 && !is_hole[k] && std::fabs(dx * t.along_x + dy * t.along_y) <= along &&
                    std::fabs(dx * t.along_y - dy * t.along_x) <= across)
                    high[k] = std::max(high[k], static_cast<float>(t.depth));
            }
    }

    // Cells near a change of floor are not judged: the field tells an edge to within a cell.
    std::vector<std::uint8_t> edge(cells, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::size_t k = index(i, j);
            const int next[4][2] = {{i + 1, j}, {i, j + 1}, {i - 1, j}, {i, j - 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h &&
                    (low[index(n[0], n[1])] != low[k] || high[index(n[0], n[1])] != high[k]))
                    edge[k] = 1;
        }
    const std::vector<float> to_edge = distance_field(edge, w, h);

    // Material above its floor that stays joined to the part: what is cut free falls away.
    const auto excess = [&](std::size_t k) { return static_cast<double>(field.z[k]) > static_cast<double>(high[k]) + tolerance; };
    std::vector<std::uint8_t> joined(cells, 0);
    std::vector<std::pair<int, int>> stack;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::size_t k = index(i, j);
            if (owner[k] == 0 || !excess(k))
                continue;
            const int next[4][2] = {{i + 1, j}, {i, j + 1}, {i - 1, j}, {i, j - 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && owner[index(n[0], n[1])] == 0 && !joined[k]) {
                    joined[k] = 1;
                    stack.push_back({i, j});
                }
        }
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        const int next[4][2] = {{i + 1, j}, {i, j + 1}, {i - 1, j}, {i, j - 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                continue;
            const std::size_t m = index(n[0], n[1]);
            if (joined[m] || owner[m] == 0 || !excess(m))
                continue;
            joined[m] = 1;
            stack.push_back({n[0], n[1]});
        }
    }

    // Where the cutter reaches at each floor: its axis clear of all that stands higher, and its
    // side from there. A hole is drilled by a tool of its size: all of it is reached.
    const double reach_cells = reach / field.step;
    std::vector<std::uint8_t> reached(cells, 0);
    std::vector<float> levels(low.begin(), low.end());
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (const float level : levels) {
        if (static_cast<double>(level) >= job.top)
            continue;
        std::vector<std::uint8_t> standing(cells);
        for (std::size_t k = 0; k < cells; ++k)
            standing[k] = static_cast<double>(high[k]) > static_cast<double>(level) + tolerance ? 1 : 0;
        const std::vector<float> to_standing = distance_field(standing, w, h);
        std::vector<std::uint8_t> free(cells);
        for (std::size_t k = 0; k < cells; ++k)
            free[k] = static_cast<double>(to_standing[k]) >= reach_cells + edge_cells ? 1 : 0;
        const std::vector<float> to_free = distance_field(free, w, h);
        for (std::size_t k = 0; k < cells; ++k)
            if (low[k] == level && static_cast<double>(to_free[k]) <= reach_cells)
                reached[k] = 1;
    }

    for (int j = 0; j < h; ++j) {
        const std::vector<float> initial = field.initial_row(j);
        for (int i = 0; i < w; ++i) {
            const std::size_t k = index(i, j);
            if (static_cast<double>(to_edge[k]) <= edge_cells)
                continue;
            RegionFaults& f = all[owner[k]];
            const double z = field.z[k];
            const Point at{field.x_of(i), field.y_of(j), z};
            // Below the floor, where there was material to cut.
            const double under = std::min(static_cast<double>(low[k]), static_cast<double>(initial[static_cast<std::size_t>(i)])) - z;
            if (under > tolerance) {
                ++f.gouge.cells;
                f.marks.push_back({k, 1});
                if (!f.gouge.worst || under > f.gouge.worst->depth)
                    f.gouge.worst = FaultPlace{-1, 0, at, under};
            } else if (owner[k] != 0 && joined[k] && (reached[k] || is_hole[k])) {
                const double over = z - static_cast<double>(low[k]);
                ++f.uncut.cells;
                f.marks.push_back({k, 2});
                if (!f.uncut.worst || over > f.uncut.worst->depth)
                    f.uncut.worst = FaultPlace{-1, 0, at, over};
            }
        }
    }
    for (RegionFaults& f : all) {
        f.gouge.area = static_cast<double>(f.gouge.cells) * field.step * field.step;
        f.uncut.area = static_cast<double>(f.uncut.cells) * field.step * field.step;
    }
    return all;
}

} // namespace vorl::sim
