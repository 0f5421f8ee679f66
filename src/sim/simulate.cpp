// The sweep of every move over the height field: bands of rows cut by threads, each band taking
// the moves in their order, so a rapid meets the material the moves before it left.
#include "simulate.h"

#include "sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace vorl::sim {

namespace {

// Bands per thread: enough that a thread left with a busy band does not hold the others up.
constexpr int bands_per_thread = 4;
// On a small field this outweighs the share per thread: 20 rows with 4 threads give bands of 8, 8
// and 4 rows.
constexpr int least_band_rows = 8;

} // namespace

// A stretch of rows with its own findings. The bands share no row, so threads cut the field
// without locks, and run merges the findings once all of them are done.
struct Simulation::Band {
    int j0 = 0, j1 = 0; // rows j0 .. j1 - 1
    // Numbers of the rapid moves that hit, rising and without repeats within the band.
    std::vector<long> rapid_moves;
    std::optional<FaultPlace> rapid_first;
    std::vector<Point> marks;
    std::optional<FaultPlace> lowest;
};

Simulation::Simulation(HeightField& field, const SimulationSettings& settings) : field_(field), settings_(settings) {}

// Lowers the cells of the band's rows under the moves, in their order. That order must hold:
// whether a rapid hits depends on the material left at that moment.
void Simulation::cut_band(Band& band, const std::vector<Move>& moves)
{
    HeightField& f = field_;
    const double bottom = f.stock.z0;
    // The cells hold floats. A cell cut through holds this rounded value, which could still look
    // higher than the bottom as a double.
    const auto bottom_f = static_cast<float>(bottom);
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& m = moves[k];
        const Box b = move_box(m);
        // The 0.5 counts from cell centres: 2.3 from the stock's edge at a step of 0.5 is 4.1, so
        // the range starts at row 4. A move outside the band leaves j0 above j1, and the loop does
        // not run.
        const int j0 = std::max(band.j0, bounded_cell(std::floor((b.y0 - f.stock.y0) / f.step - 0.5)));
        const int j1 = std::min(band.j1 - 1, bounded_cell(std::ceil((b.y1 - f.stock.y0) / f.step - 0.5)));
        const int i0 = std::max(0, bounded_cell(std::floor((b.x0 - f.stock.x0) / f.step - 0.5)));
        const int i1 = std::min(f.nx - 1, bounded_cell(std::ceil((b.x1 - f.stock.x0) / f.step - 0.5)));
        // Counted over all batches. moves_done_ stays still while the threads run.
        const long number = moves_done_ + static_cast<long>(k);
        // No place of the cutter is below its tip.
        const auto tip = static_cast<float>(std::min(m.from[2], m.to[2]));
        bool hit = false;
        for (int j = j0; j <= j1; ++j) {
            const double y = f.y_of(j);
            int from = i0, to = i1;
            if (!m.arc) {
                // A line's cutter covers, on this row, no more than the stretch of the line within
                // its radius of the row, widened by the radius: long slanted moves stay narrow.
                const double R = m.cutter.radius, dy = m.to[1] - m.from[1];
                double t0 = 0.0, t1 = 1.0;
                // A line along the row has no dy to divide by and keeps its whole length.
                // Otherwise, from Y 0 to 10 with R 2, the row at Y 5 keeps the part from 0.3 to
                // 0.7.
                if (dy != 0.0) {
                    const double ta = (y - R - m.from[1]) / dy, tb = (y + R - m.from[1]) / dy;
                    t0 = std::max(0.0, std::min(ta, tb));
                    t1 = std::min(1.0, std::max(ta, tb));
                    // The row is out of the cutter's reach: at Y 13 the same line gives 1.1 to 1.
                    if (t0 > t1)
                        continue;
                }
                const double xa = m.from[0] + t0 * (m.to[0] - m.from[0]), xb = m.from[0] + t1 * (m.to[0] - m.from[0]);
                from = std::max(i0, bounded_cell(std::floor((std::min(xa, xb) - R - f.stock.x0) / f.step - 0.5)));
                to = std::min(i1, bounded_cell(std::ceil((std::max(xa, xb) + R - f.stock.x0) / f.step - 0.5)));
            }
            for (int i = from; i <= to; ++i) {
                float& z = f.at(i, j);
                // Spares the costlier lowest_over where the cell is already at the bottom or not
                // above the tip.
                if (!(z > bottom_f) || z <= tip)
                    continue;
                const double low = lowest_over(m, f.x_of(i), y);
                if (!(low < static_cast<double>(z)))
                    continue;
                // Must come before the cell is lowered, as the depth is taken from the old height.
                // With a tolerance of 0.01, a rapid 0.005 deep still cuts the cell but is no
                // fault.
                if (m.rapid && low < static_cast<double>(z) - settings_.tolerance) {
                    if (!hit)
                        band.rapid_moves.push_back(number);
                    hit = true;
                    const double depth = static_cast<double>(z) - low;
                    // Keeps the earliest move that hits, at its deepest cell.
                    if (!band.rapid_first || band.rapid_first->move > number ||
                        (band.rapid_first->move == number && band.rapid_first->depth < depth))
                        band.rapid_first = FaultPlace{number, m.isn, {f.x_of(i), y, low}, depth, m.file};
                    if (band.marks.size() < most_marks)
                        band.marks.push_back({f.x_of(i), y, low});
                }
                if (!band.lowest || low < band.lowest->at[2])
                    band.lowest = FaultPlace{number, m.isn, {f.x_of(i), y, std::max(low, bottom)}, 0.0, m.file};
                z = static_cast<float>(std::max(low, bottom));
            }
        }
    }
}

// Adds up lengths and checks the floor on the path alone, then cuts the field in bands and merges
// what they found. Batches must come in the path's order: field, counts and first faults carry
// over from call to call.
void Simulation::run(const std::vector<Move>& moves)
{
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& m = moves[k];
        // An arc may climb as it turns: half a turn (sweep in radians) at radius 10 with a drop of
        // 3 is 31.559 long.
        const double length =
            m.arc ? std::hypot(m.sweep * m.radius, m.to[2] - m.from[2])
                  : std::hypot(m.to[0] - m.from[0], m.to[1] - m.from[1], m.to[2] - m.from[2]);
        if (!m.rapid) {
            summary.cutting_length += length;
            if (m.feed > 0.0)
                summary.cutting_minutes += length / m.feed;
            else
                summary.length_without_feed += length;
        }
        // The tip is the cutter's lowest point.
        const double tip = std::min(m.from[2], m.to[2]);
        // Rapids count too, and so do moves beside the stock.
        if (settings_.floor && tip < *settings_.floor - settings_.tolerance) {
            if (floor.moves == 0) {
                floor.first = FaultPlace{moves_done_ + static_cast<long>(k), m.isn, m.from[2] <= m.to[2] ? m.from : m.to,
                                         *settings_.floor - tip, m.file};
                floor.lowest = tip;
            }
            ++floor.moves;
            floor.lowest = std::min(floor.lowest, tip);
        }
    }

    const int threads = std::max(1, settings_.threads);
    // Rounded up, so there are at most four bands per thread: 1000 rows and 4 threads give 63 rows
    // a band, 16 bands.
    const int rows_per_band = std::max(least_band_rows, field_.ny / (threads * bands_per_thread) + 1);
    std::vector<Band> bands;
    for (int j = 0; j < field_.ny; j += rows_per_band)
        bands.push_back(Band{j, std::min(field_.ny, j + rows_per_band), {}, {}, {}, {}});
    // Hands each band to one thread; a thread that finishes early takes the next.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t b = next++; b < bands.size(); b = next++)
            cut_band(bands[b], moves);
    };
    if (threads == 1 || bands.size() == 1) {
        work();
    } else {
        // The jthreads join at the end of this block, so the merge below sees finished bands.
        std::vector<std::jthread> pool;
        for (int t = 0; t < std::min<int>(threads, static_cast<int>(bands.size())); ++t)
            pool.emplace_back(work);
    }

    // A rapid that crosses several bands is in several lists: 3, 7 and 7, 9 make three moves, not
    // four.
    std::vector<long> hits;
    for (Band& b : bands) {
        hits.insert(hits.end(), b.rapid_moves.begin(), b.rapid_moves.end());
        // Bands are merged in row order, so the place does not depend on which thread ended first.
        if (b.rapid_first && (!rapid.first || b.rapid_first->move < rapid.first->move ||
                              (b.rapid_first->move == rapid.first->move && b.rapid_first->depth > rapid.first->depth)))
            rapid.first = b.rapid_first;
        for (const Point& p : b.marks)
            if (rapid.marks.size() < most_marks)
                rapid.marks.push_back(p);
        if (b.lowest && (!summary.lowest || b.lowest->at[2] < summary.lowest->at[2]))
            summary.lowest = b.lowest;
    }
    // std::unique drops only neighbours that are equal, hence the sort.
    std::sort(hits.begin(), hits.end());
    rapid.moves += std::unique(hits.begin(), hits.end()) - hits.begin();
    // Moved on only now, so that the next batch's numbers follow these.
    moves_done_ += static_cast<long>(moves.size());
    summary.moves = moves_done_;
}

} // namespace vorl::sim
