// Reading a drawing's outlines with dxflib: every curve of the layer in chords, the open ones
// chained where their ends meet.
#include "part_drawing.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vorl::sim {

namespace {

constexpr double pi = 3.141592653589793;
// Ends closer than this are one point: the drawing's own rounding, as a CAD program writes
// coordinates to six or more decimals.
constexpr double join_tolerance = 1.0e-4;
constexpr std::size_t most_points = 2'000'000;

using Chain = std::vector<std::array<double, 2>>;

// The chords of an arc about (cx, cy) from a0 turning by sweep (radians), first point included.
void add_arc(Chain& chain, double cx, double cy, double r, double a0, double sweep)
{
    const double step = r > chord_tolerance ? 2.0 * std::acos(1.0 - chord_tolerance / r) : pi / 2.0;
    const int n = std::max(1, bounded_cell(std::ceil(std::abs(sweep) / step)));
    for (int k = 0; k <= n && chain.size() < most_points; ++k) {
        const double a = a0 + sweep * k / n;
        chain.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

class Collector : public DL_CreationAdapter {
public:
    explicit Collector(std::string layer) : layer_(std::move(layer)) {}

    std::vector<Chain> open, closed;

    void addLine(const DL_LineData& d) override
    {
        if (mine())
            open.push_back({{d.x1, d.y1}, {d.x2, d.y2}});
    }
    void addArc(const DL_ArcData& d) override
    {
        if (!mine())
            return;
        double sweep = d.angle2 - d.angle1;
        while (sweep <= 0.0)
            sweep += 360.0;
        Chain c;
        add_arc(c, d.cx, d.cy, d.radius, d.angle1 * pi / 180.0, sweep * pi / 180.0);
        open.push_back(c);
    }
    void addCircle(const DL_CircleData& d) override
    {
        if (!mine())
            return;
        Chain c;
        add_arc(c, d.cx, d.cy, d.radius, 0.0, 2.0 * pi);
        c.pop_back();
        closed.push_back(c);
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        finish_polyline();
        in_polyline_ = mine();
        polyline_closed_ = (d.flags & 1) != 0;
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!in_polyline_)
            return;
        vertices_.push_back({d.x, d.y, d.bulge});
    }
    void addSpline(const DL_SplineData& d) override
    {
        finish_polyline();
        in_spline_ = mine();
        spline_degree_ = static_cast<int>(d.degree);
        spline_closed_ = (d.flags & 1) != 0;
        knots_.clear();
        controls_.clear();
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (in_spline_)
            controls_.push_back({d.x, d.y, d.w > 0.0 ? d.w : 1.0});
        finish_spline();
    }
    void addKnot(const DL_KnotData& d) override
    {
        if (in_spline_)
            knots_.push_back(d.k);
    }
    void endEntity() override { finish_polyline(); }
    void endSequence() override { finish_polyline(); }

    void finish()
    {
        finish_polyline();
        finish_spline();
    }

private:
    bool mine() const { return layer_.empty() || attributes.getLayer() == layer_; }

    void finish_polyline()
    {
        if (vertices_.size() < 2) {
            vertices_.clear();
            return;
        }
        Chain c;
        const std::size_t n = vertices_.size();
        const std::size_t spans = polyline_closed_ ? n : n - 1;
        c.push_back({vertices_[0][0], vertices_[0][1]});
        for (std::size_t k = 0; k < spans; ++k) {
            const auto& a = vertices_[k];
            const auto& b = vertices_[(k + 1) % n];
            if (a[2] == 0.0) {
                c.push_back({b[0], b[1]});
                continue;
            }
            // A bulge is the tangent of a quarter of the arc's angle, positive counter-clockwise.
            const double sweep = 4.0 * std::atan(a[2]);
            const double chord = std::hypot(b[0] - a[0], b[1] - a[1]);
            const double r = chord / (2.0 * std::sin(std::abs(sweep) / 2.0));
            const double mx = (a[0] + b[0]) / 2.0, my = (a[1] + b[1]) / 2.0;
            const double h = r * std::cos(std::abs(sweep) / 2.0) * (sweep > 0 ? 1.0 : -1.0);
            const double cx = mx - h * (b[1] - a[1]) / chord, cy = my + h * (b[0] - a[0]) / chord;
            Chain arc;
            add_arc(arc, cx, cy, r, std::atan2(a[1] - cy, a[0] - cx), sweep);
            c.insert(c.end(), arc.begin() + 1, arc.end());
        }
        if (polyline_closed_) {
            c.pop_back();
            closed.push_back(c);
        } else {
            open.push_back(c);
        }
        vertices_.clear();
    }

    // A rational B-spline by de Boor's algorithm once all its control points are in.
    void finish_spline()
    {
        const int p = spline_degree_;
        const std::size_t n = controls_.size();
        if (!in_spline_ || p < 1 || n < static_cast<std::size_t>(p) + 1 || knots_.size() != n + static_cast<std::size_t>(p) + 1)
            return;
        in_spline_ = false;
        const double t0 = knots_[static_cast<std::size_t>(p)], t1 = knots_[n];
        // Chords fine enough for any spline of a drawing: the control polygon's length in pieces
        // of a hundredth, at least 64 each span.
        double length = 0.0;
        for (std::size_t k = 1; k < n; ++k)
            length += std::hypot(controls_[k][0] - controls_[k - 1][0], controls_[k][1] - controls_[k - 1][1]);
        const int samples = std::clamp(static_cast<int>(length / 0.01), 64 * static_cast<int>(n), 200'000);
        Chain c;
        for (int s = 0; s <= samples; ++s) {
            const double t = t0 + (t1 - t0) * s / samples;
            std::size_t span = static_cast<std::size_t>(p);
            while (span + 1 < n && knots_[span + 1] <= t)
                ++span;
            std::vector<std::array<double, 3>> d(static_cast<std::size_t>(p) + 1);
            for (int j = 0; j <= p; ++j) {
                const auto& q = controls_[span - static_cast<std::size_t>(p) + static_cast<std::size_t>(j)];
                d[static_cast<std::size_t>(j)] = {q[0] * q[2], q[1] * q[2], q[2]};
            }
            for (int r = 1; r <= p; ++r)
                for (int j = p; j >= r; --j) {
                    const std::size_t i = span - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
                    const double den = knots_[i + static_cast<std::size_t>(p - r) + 1] - knots_[i];
                    const double alpha = den > 0.0 ? (t - knots_[i]) / den : 0.0;
                    for (int k = 0; k < 3; ++k)
                        d[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                            (1.0 - alpha) * d[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k)] +
                            alpha * d[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
                }
            const auto& e = d[static_cast<std::size_t>(p)];
            c.push_back({e[0] / e[2], e[1] / e[2]});
        }
        if (spline_closed_ || std::hypot(c.front()[0] - c.back()[0], c.front()[1] - c.back()[1]) <= join_tolerance) {
            c.pop_back();
            closed.push_back(c);
        } else {
            open.push_back(c);
        }
    }

    std::string layer_;
    bool in_polyline_ = false, polyline_closed_ = false;
    std::vector<std::array<double, 3>> vertices_;
    bool in_spline_ = false, spline_closed_ = false;
    int spline_degree_ = 0;
    std::vector<double> knots_;
    std::vector<std::array<double, 3>> controls_;
};

double gap(const std::array<double, 2>& a, const std::array<double, 2>& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

std::string where(const std::array<double, 2>& p)
{
    char text[80];
    std::snprintf(text, sizeof text, "X %.4f Y %.4f", p[0], p[1]);
    return text;
}

} // namespace

bool read_outlines(const std::string& file, const std::string& layer, std::vector<Outline>& outlines,
                   std::string& problem)
{
    Collector collector(layer);
    DL_Dxf dxf;
    if (!dxf.in(file, &collector)) {
        problem = "cannot read the drawing " + file;
        return false;
    }
    collector.finish();
    std::vector<Chain> loops = collector.closed;
    // Open pieces chained where an end meets another's, either way round.
    std::vector<Chain> pieces = collector.open;
    while (!pieces.empty()) {
        Chain chain = pieces.back();
        pieces.pop_back();
        for (;;) {
            if (chain.size() > 2 && gap(chain.front(), chain.back()) <= join_tolerance)
                break;
            bool found = false;
            for (std::size_t k = 0; k < pieces.size() && !found; ++k) {
                Chain& q = pieces[k];
                if (gap(chain.back(), q.back()) <= join_tolerance)
                    std::reverse(q.begin(), q.end());
                if (gap(chain.back(), q.front()) <= join_tolerance) {
                    chain.insert(chain.end(), q.begin() + 1, q.end());
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
                    found = true;
                }
            }
            if (!found) {
                problem = "the outline of " + file + (layer.empty() ? "" : " on layer " + layer) +
                          " is not closed: its end at " + where(chain.back()) + " meets nothing";
                return false;
            }
        }
        chain.pop_back();
        loops.push_back(chain);
    }
    if (loops.empty()) {
        problem = file + (layer.empty() ? "" : " on layer " + layer) + " has no closed outline";
        return false;
    }
    for (const Chain& loop : loops) {
        Outline o;
        for (const auto& p : loop) {
            o.x.push_back(p[0]);
            o.y.push_back(p[1]);
        }
        outlines.push_back(o);
    }
    return true;
}

} // namespace vorl::sim
