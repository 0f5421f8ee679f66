// Several CL data files posted as one program: the refusals, the clearance and the way from
// one file's last point to the next file's first.
#include "join.h"

#include "comments.h"
#include "file_names.h"
#include "moves.h"
#include "post.h"

#include <algorithm>
#include <cmath>

namespace vorl::post {

std::string repeated_input(const std::vector<std::string>& inputs)
{
    return vorl::repeated_input(inputs, "each CL data file is posted once");
}

bool highest_points(const std::vector<std::string>& inputs, std::vector<std::optional<double>>& tops,
                    Problem& problem)
{
    tops.assign(inputs.size(), std::nullopt);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        ClInput input;
        if (!input.open(inputs[k]))
            return problem.fail(input.problem().message());
        Item item;
        while (input.next(item)) {
            if (item.kind != ItemKind::motion)
                continue;
            for (const Point& point : item.points)
                if (std::isfinite(point[2]))
                    tops[k] = tops[k] ? std::max(*tops[k], point[2]) : point[2];
        }
        if (input.problem())
            return problem.fail(input.problem().message());
    }
    return true;
}

namespace {

void forget_modal_words(GcodeWriter& out)
{
    out.motion.clear();
    out.feed.reset();
    out.speed.reset();
}

} // namespace

void start_joined_file(Post& p, const std::string& name, std::optional<double> clearance)
{
    p.tool_kept = p.tool_loaded;
    p.clearance = clearance;
    // A clearance the G-code cannot hold comes from a point the new file's first motion refuses.
    if (clearance && !p.out.format.holds(*clearance))
        p.clearance.reset();
    else if (clearance && p.position && p.out.format.quantize((*p.position)[2]) < p.out.format.quantize(*clearance))
        straight_move(p, {(*p.position)[0], (*p.position)[1], *clearance}, true);
    p.out.block(comment(p, "CL DATA: ", name.substr(name.rfind('/') + 1)));
    p.cycle.reset();
    p.rapid_next = false;
    p.feed.reset();
    if (p.out.plane != "G17") {
        p.out.plane = "G17";
        p.out.block("G17");
    }
    forget_modal_words(p.out);
}

void cross_to_first_point(Post& p, const Point& first)
{
    if (!p.clearance)
        return;
    p.clearance.reset();
    if (p.position)
        straight_move(p, {first[0], first[1], (*p.position)[2]}, true);
    forget_modal_words(p.out);
    p.out.position = {};
}

} // namespace vorl::post
