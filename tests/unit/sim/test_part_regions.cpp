// The part held against a job's regions, on fields cut by hand: a square outline holding a pocket
// with an island and a hole, each cut right and then wrong in one way, the fault in its region.
#include "part_check.h"
#include "part_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vorl::sim;

// Cells are 0.25 wide with centres at 0.125, 0.375 and so on, so no centre lies on a straight edge
// such as 10 or 27, and the comparisons against those edges never meet a tie.
constexpr double step = 0.25;
// Used twice, and the two must agree: check_regions receives it, and cut() derives from it the
// slot round the outline, 2 * 1.5 = 3 wide, and the extra length of the tab.
constexpr double reach = 1.5;
constexpr double tolerance = 0.01;

// All x values come first, then all y values, so corner k is x[k], y[k]. square(10, 10, 50, 50)
// runs (10, 10), (50, 10), (50, 50), (10, 50).
Outline square(double x0, double y0, double x1, double y1) { return {{x0, x1, x1, x0}, {y0, y0, y1, y1}}; }

// The part's outline L1, cut outside to -10.
JobRegion outline_region(const Outline& o)
{
    JobRegion outline;
    outline.kind = vorl::RegionKind::outline;
    outline.name = "L1";
    outline.depth = -10.0;
    outline.outline = o;
    return outline;
}

// The regions must describe the same shapes that cut() writes as plain numbers; a change to a size
// or depth here needs the same change there, or the case cut right shows faults.
JobRegions plate()
{
    JobRegions job;
    job.top = 0.0;
    const JobRegion outline = outline_region(square(10, 10, 50, 50));
    // Pocket and island start as copies and override kind, name, depth and outline; a field added
    // to outline_region() is carried into both.
    JobRegion pocket = outline;
    pocket.kind = vorl::RegionKind::pocket;
    pocket.name = "L5";
    pocket.depth = -4.0;
    pocket.outline = square(20, 20, 40, 40);
    JobRegion island = pocket;
    island.kind = vorl::RegionKind::island;
    island.name = "L9";
    island.depth = -1.0;
    island.outline = square(27, 27, 33, 33);
    JobRegion hole;
    hole.kind = vorl::RegionKind::hole;
    hole.name = "C1";
    hole.depth = -10.0;
    hole.x = 15.0, hole.y = 15.0, hole.diameter = 4.0;
    JobRegion tab;
    tab.kind = vorl::RegionKind::tab;
    // The tab bears the name of the outline it sits on. It lies on the lower edge, y = 10, centred
    // at x = 30 and running along X.
    tab.name = "L1";
    tab.depth = -7.0;
    tab.x = 30.0, tab.y = 10.0, tab.along_x = 1.0, tab.along_y = 0.0, tab.width = 4.0;
    job.regions = {outline, pocket, island, hole, tab};
    return job;
}

// The height each place is cut to: `wrong` may change it.
using Cut = std::function<double(double x, double y, double right)>;

// Builds the correct height for each cell and passes it through `wrong` last, so a case only
// states how it departs from the right part.
HeightField cut(const Cut& wrong)
{
    HeightField f;
    // The stock's bottom is at -10, the outline's depth, so a right cut round the part goes
    // through the full thickness.
    EXPECT_TRUE(make_field(f, {0, 0, -10, 60, 60, 0}, step, {}));
    const auto in = [](double x, double y, double x0, double y0, double x1, double y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    for (int j = 0; j < f.ny; ++j)
        for (int i = 0; i < f.nx; ++i) {
            const double x = f.x_of(i), y = f.y_of(j);
            double z = 0.0;
            if (!in(x, y, 10, 10, 50, 50))
                z = std::fabs(x - 30.0) <= 2.0 + reach && y < 10.0 && y > 10.0 - 2.0 * reach ? -7.0 : -10.0;
            else if (std::hypot(x - 15.0, y - 15.0) <= 2.0)
                z = -10.0;
            else if (in(x, y, 27, 27, 33, 33))
                z = -1.0;
            else if (in(x, y, 20, 20, 40, 40))
                z = -4.0;
            // The cases compare the height with == against -4.0, -1.0 or -7.0. That works because
            // z is still the very double assigned above; the narrowing to float comes after.
            f.at(i, j) = static_cast<float>(wrong(x, y, z));
        }
    return f;
}

struct Case {
    const char* what;
    Cut wrong;
    // Must match RegionFaults::name in full, kind word included, as in "POCKET L5"; the bare name
    // from the job is not enough.
    std::string region; // "" for no fault
    // True when the fault is material cut too deep, false when it is material left standing.
    bool gouge;
    // Size of the worst fault, positive either way: a pocket at -6 instead of -4 gives 2, a hole
    // at -6 instead of -10 gives 4.
    double depth;
};

TEST(PartRegions, EachFaultInItsRegionAndNoneWhenCutRight)
{
    const auto near = [](double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; };
    const Case cases[] = {
        {"cut right", [](double, double, double z) { return z; }, "", false, 0.0},
        {"pocket 1 short", [](double x, double y, double z) { return z == -4.0 && x > 20 && x < 40 && y > 20 && y < 40 ? -3.0 : z; },
         "POCKET L5", false, 1.0},
        {"pocket 2 deep", [](double, double, double z) { return z == -4.0 ? -6.0 : z; }, "POCKET L5", true, 2.0},
        {"island cut away", [](double, double, double z) { return z == -1.0 ? -4.0 : z; }, "ISLAND L9", true, 3.0},
        {"hole 4 short", [near](double x, double y, double z) { return near(x, y, 15, 15, 2) ? -6.0 : z; }, "HOLE C1",
         false, 4.0},
        {"tab cut off", [](double, double, double z) { return z == -7.0 ? -10.0 : z; }, "", false, 0.0},
        {"frame left", [](double x, double y, double z) { return x < 5 || x > 55 || y < 5 || y > 55 ? 0.0 : z; }, "",
         false, 0.0},
        {"outline's slot left", [](double x, double, double z) { return x > 50 && x < 55 ? 0.0 : z; }, "OUTLINE L1",
         false, 10.0},
        {"part gouged", [near](double x, double y, double z) { return near(x, y, 45, 45, 2) ? -2.0 : z; }, "TOP", true,
         2.0},
    };
    for (const Case& c : cases) {
        const HeightField f = cut(c.wrong);
        const std::vector<RegionFaults> faults = check_regions(f, plate(), reach, tolerance);
        // Five results for five regions, but not one for one: the top of the part has its own,
        // "TOP", and the tab has none.
        ASSERT_EQ(faults.size(), 5u) << c.what;
        for (const RegionFaults& r : faults) {
            const bool here = r.name == c.region;
            const AreaFault& hit = c.gouge ? r.gouge : r.uncut;
            const AreaFault& other = c.gouge ? r.uncut : r.gouge;
            // A fault of the opposite sort is wrong in any region, the faulty one included. With
            // no fault expected, `here` stays false and both counts must be zero throughout.
            EXPECT_EQ(other.cells, 0) << c.what << ": " << r.name;
            if (!here) {
                EXPECT_EQ(hit.cells, 0) << c.what << ": " << r.name;
                continue;
            }
            ASSERT_TRUE(hit.worst) << c.what;
            EXPECT_GT(hit.cells, 0) << c.what;
            EXPECT_NEAR(hit.worst->depth, c.depth, tolerance) << c.what;
        }
    }
}

// A job of thousands of holes: each region marks only its own cells at fault, so the marks of
// all of them together are no more than the field's cells (a field's worth a region would be
// gigabytes here).
TEST(PartRegions, ThousandsOfHolesMarkOnlyTheirOwnCells)
{
    JobRegions job;
    job.top = 0.0;
    // The outline goes in first, so that the holes follow from index 1; the lookup of each
    // result's region below relies on it.
    job.regions.push_back(outline_region(square(1, 1, 59, 59)));
    for (int row = 0; row < 56; ++row)
        for (int column = 0; column < 56; ++column) {
            JobRegion hole;
            hole.kind = vorl::RegionKind::hole;
            hole.name = "C" + std::to_string(row * 56 + column + 1);
            hole.depth = -10.0;
            // Centres are 1 apart from 2.5 to 57.5 and holes 0.6 across, so neighbours keep 0.4
            // between them and no cell belongs to two holes.
            hole.x = 2.5 + column, hole.y = 2.5 + row, hole.diameter = 0.6;
            job.regions.push_back(hole);
        }
    // Cut outside the outline, the holes left undrilled.
    HeightField f;
    ASSERT_TRUE(make_field(f, {0, 0, -10, 60, 60, 0}, 0.1, {}));
    for (int j = 0; j < f.ny; ++j)
        for (int i = 0; i < f.nx; ++i) {
            const double x = f.x_of(i), y = f.y_of(j);
            f.at(i, j) = x < 1 || x > 59 || y < 1 || y > 59 ? -10.0f : 0.0f;
        }
    const std::vector<RegionFaults> faults = check_regions(f, job, reach, tolerance);
    ASSERT_EQ(faults.size(), 2u + 56u * 56u);
    std::size_t marked = 0;
    // Results 0 and 1 are the top and the outline. With the top ahead of the job's regions, result
    // r belongs to regions[r - 1]: result 2 is hole C1, regions[1].
    for (std::size_t r = 2; r < faults.size(); ++r) {
        const RegionFaults& hole = faults[r];
        EXPECT_GT(hole.uncut.cells, 0) << hole.name;
        ASSERT_EQ(hole.marks.size(), static_cast<std::size_t>(hole.uncut.cells + hole.gouge.cells)) << hole.name;
        const JobRegion& region = job.regions[r - 1];
        for (const RegionFaults::Mark& m : hole.marks) {
            ASSERT_EQ(m.kind, 2) << hole.name;
            // Cells are numbered row by row, so the remainder is the column and the quotient the
            // row: with nx = 600, cell 1205 is column 5 of row 2.
            const double x = f.x_of(static_cast<int>(m.cell % static_cast<std::size_t>(f.nx)));
            const double y = f.y_of(static_cast<int>(m.cell / static_cast<std::size_t>(f.nx)));
            // The small allowance absorbs rounding for a cell centre right on the hole's rim.
            ASSERT_LE(std::hypot(x - region.x, y - region.y), region.diameter / 2.0 + 1e-9) << hole.name;
        }
        marked += hole.marks.size();
    }
    EXPECT_LE(marked, f.z.size());
}

TEST(PartRegions, ThePocketKindsAreRead)
{
    char name[] = "/tmp/vorl-regions-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    // The stream is a temporary, closed and flushed at the end of this statement, before
    // read_regions opens the file.
    std::ofstream(name) << "VORL REGIONS 1\nTOP 2\nPOCKET P1 DEPTH -3 CORNERS 3\n0 0\n10 0\n0 10\n"
                           "ISLAND P2 DEPTH 2 CORNERS 3\n1 1\n2 1\n1 2\nEND\n";
    JobRegions job;
    std::string problem;
    EXPECT_TRUE(read_regions(name, job, problem)) << problem;
    // Removed ahead of the assertions that can leave the test early, so a failure there leaves no
    // file behind.
    std::remove(name);
    ASSERT_EQ(job.regions.size(), 2u);
    EXPECT_EQ(job.top, 2.0);
    EXPECT_EQ(job.regions[0].kind, vorl::RegionKind::pocket);
    EXPECT_EQ(job.regions[1].kind, vorl::RegionKind::island);
    EXPECT_EQ(job.regions[1].outline.x.size(), 3u);
}

// A pipe would block the reading, and a file of one endless line would be held whole: both are
// refused before a byte is read.
TEST(PartRegions, APipeOrAnOversizedFileIsRefusedUnread)
{
    char folder[] = "/tmp/vorl-regions-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pipe = std::string(folder) + "/pipe", big = std::string(folder) + "/big";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    JobRegions job;
    std::string problem;
    EXPECT_FALSE(read_regions(pipe, job, problem));
    EXPECT_EQ(problem, pipe + ": not a plain file");
    {
        // The file begins with a valid header, so its size is the only ground for refusing it.
        std::ofstream(big) << "VORL REGIONS 1\n";
    }
    // 100 << 20 is 104857600, the byte count the message below must quote.
    ASSERT_EQ(truncate(big.c_str(), 100 << 20), 0); // sparse: no disk used
    EXPECT_FALSE(read_regions(big, job, problem));
    EXPECT_EQ(problem, big + ": 104857600 bytes, more than a regions file holds");
    std::remove(pipe.c_str());
    std::remove(big.c_str());
    // rmdir only removes an empty folder, so both files have to go first.
    rmdir(folder);
}

} // namespace
