// Reading the regions file: each line checked, every count bounded, numbers finite.
#include "part_regions.h"

#include "file_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorl::sim {

namespace {

// A line longer than this is no line of the file.
constexpr std::size_t longest_line = 4096;
// The file's size at the most: every corner it may hold on a line of its own, with room to spare,
// so that a file of one endless line is refused before it is read.
constexpr std::uintmax_t largest_file = 64u << 20;

// Takes one whole word and converts it, so that trailing characters can be noticed: "1.5x"
// converts to 1.5 with 3 of 4 characters used and is refused. std::stod throws on a word that is
// no number or is out of range, and accepts "inf" and "nan", which the finite test then turns
// away.
bool finite_number(std::istringstream& in, double& v)
{
    std::string word;
    if (!(in >> word))
        return false;
    std::size_t used = 0;
    try {
        v = std::stod(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size() && std::isfinite(v);
}

bool keyword(std::istringstream& in, const char* word)
{
    std::string w;
    return (in >> w) && w == word;
}

// A stream that has already failed also counts as at its end, so this belongs after the reads it
// follows have been tested, as the || chains below do.
bool at_end(std::istringstream& in)
{
    std::string rest;
    return !(in >> rest);
}

} // namespace

// Regions are appended to what the caller passes in and stay there when a later line is refused,
// so the result is to be used only on true.
bool read_regions(const std::string& file, JobRegions& regions, std::string& problem)
{
    if (is_special_file(file)) {
        problem = file + ": not a plain file";
        return false;
    }
    // A size that cannot be had is not refused here; opening the file decides then.
    std::error_code size_error;
    if (const auto size = std::filesystem::file_size(file, size_error); !size_error && size > largest_file) {
        problem = file + ": " + std::to_string(size) + " bytes, more than a regions file holds";
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        problem = file + ": cannot be read";
        return false;
    }
    long number = 0;
    std::string line;
    // The count moves only when a line was read, so a message about a file that ends early names
    // its last line.
    const auto next = [&]() {
        if (!std::getline(in, line))
            return false;
        ++number;
        return true;
    };
    const auto bad = [&](const std::string& why) {
        problem = file + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    // The match is exact: a trailing space is enough to refuse the file.
    if (!next() || line != "VORL REGIONS 1")
        return bad("not a regions file (its first line is not \"VORL REGIONS 1\")");
    std::size_t corners = 0;
    bool top = false;
    while (next()) {
        if (line.size() > longest_line)
            return bad("a line longer than " + std::to_string(longest_line) + " characters");
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "END") {
            if (!top)
                return bad("no TOP line before END");
            // Depths are compared exactly, tabs and islands included: regions at -2, -2 and -5
            // make two depths.
            std::vector<double> depths;
            for (const JobRegion& r : regions.regions)
                if (std::find(depths.begin(), depths.end(), r.depth) == depths.end())
                    depths.push_back(r.depth);
            if (depths.size() > most_depths)
                return bad(std::to_string(depths.size()) + " different depths, more than " +
                           std::to_string(most_depths));
            // Even an empty line after END is refused, because next() succeeds on it.
            if (!at_end(words) || next())
                return bad("text after END");
            return true;
        }
        if (head == "TOP") {
            // A second TOP is caught before its number is read, so the first value stands. TOP
            // must precede the regions because each depth is compared with it as it is read.
            if (top || !finite_number(words, regions.top) || !at_end(words))
                return bad("TOP takes one number, once");
            top = true;
            continue;
        }
        JobRegion r;
        const std::optional<RegionKind> kind = region_kind_of(head);
        if (!kind)
            return bad("'" + head + "' is no kind of region");
        r.kind = *kind;
        if (regions.regions.size() >= most_regions)
            return bad("more than " + std::to_string(most_regions) + " regions");
        if (!(words >> r.name) || !keyword(words, "DEPTH") || !finite_number(words, r.depth))
            return bad(head + " needs a name and DEPTH Z");
        if (!top)
            return bad("a region before the TOP line");
        const bool stands = r.kind == RegionKind::tab || r.kind == RegionKind::island;
        // A tab or island may reach the top exactly, while anything cut must lie strictly below
        // it. With TOP 0, an island at 0 passes and a hole at 0 is refused.
        if (stands ? r.depth > regions.top : !(r.depth < regions.top))
            return bad(head + " " + r.name + " at Z " + std::to_string(r.depth) + (stands ? " above" : " not below") +
                       " the TOP");
        if (r.kind == RegionKind::hole) {
            if (!keyword(words, "AT") || !finite_number(words, r.x) || !finite_number(words, r.y) ||
                !keyword(words, "DIAMETER") || !finite_number(words, r.diameter) || !at_end(words) ||
                !(r.diameter > 0.0))
                return bad("HOLE needs AT X Y DIAMETER D, D above 0");
        } else if (r.kind == RegionKind::tab) {
            if (!keyword(words, "AT") || !finite_number(words, r.x) || !finite_number(words, r.y) ||
                !keyword(words, "ALONG") || !finite_number(words, r.along_x) || !finite_number(words, r.along_y) ||
                !keyword(words, "WIDTH") || !finite_number(words, r.width) || !at_end(words) || !(r.width > 0.0))
                return bad("TAB needs AT X Y ALONG DX DY WIDTH W, W above 0");
            const double l = std::hypot(r.along_x, r.along_y);
            if (!(l > 0.0))
                return bad("a TAB's ALONG has no direction");
            // The direction is stored with length 1, so only its heading counts: ALONG 3 4 has
            // length 5 and becomes 0.6 0.8.
            r.along_x /= l, r.along_y /= l;
        } else {
            double count = 0.0;
            if (!keyword(words, "CORNERS") || !finite_number(words, count) || !at_end(words) || count < 3.0 ||
                count != std::floor(count))
                return bad(head + " needs CORNERS N, a whole number of 3 or more");
            // The count is still a double here, so a huge one is refused before the conversion to
            // an integer could overflow. The subtraction cannot wrap, since corners never passes
            // most_corners: with 199998 taken, 2 are left and a count of 3 is refused.
            if (count > static_cast<double>(most_corners - corners))
                return bad("more than " + std::to_string(most_corners) + " corners in the file");
            const auto n = static_cast<std::size_t>(count);
            corners += n;
            // Corner lines are consumed here, so the outer loop resumes at the line after the last
            // corner. With too few corners, the next region's line is read as one and fails as a
            // number.
            for (std::size_t k = 0; k < n; ++k) {
                double x = 0.0, y = 0.0;
                if (!next())
                    return bad("the file ends within the corners of " + r.name);
                std::istringstream xy(line);
                if (!finite_number(xy, x) || !finite_number(xy, y) || !at_end(xy))
                    return bad("a corner is two numbers X Y");
                r.outline.x.push_back(x);
                r.outline.y.push_back(y);
            }
        }
        regions.regions.push_back(std::move(r));
    }
    return bad("the file ends without END");
}

} // namespace vorl::sim
