// Reading the CL data file through the shared CL reader and grouping its records into items.
#include "cl_input.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vorl::post {

bool ClInput::open(const std::string& path)
{
    path_ = path;
    // Looked at before it is opened: opening a pipe waits for a writer, perhaps forever, and a
    // device or terminal is no CL data file.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return fail("cannot read " + path + ": it is not a plain file (" +
                    (S_ISDIR(status.st_mode)    ? "a folder"
                     : S_ISFIFO(status.st_mode) ? "a pipe"
                                                : "a device") +
                    "); give the CL data file that vorlsec2 wrote");
    errno = 0;
    if (!file_.open(path)) {
        const std::string why = errno != 0 ? std::strerror(errno) : file_.problem();
        return fail("cannot open " + path + ": " + why);
    }
    return true;
}

bool ClInput::fail(const std::string& why)
{
    return problem_.fail(why);
}

// What a record of Section 2 can look like: the program data and canon files share the framing,
// so these checks are what tells a .PRO or .CAN given by mistake from CL data.
bool ClInput::check(const cl::ClRecord& r)
{
    const std::string where = path_ + ": record " + std::to_string(records_);
    const std::string hint = " (is it a CL data file? a .PRO or .CAN file is not)";
    // read counts a record before checking it, so the first must carry the number 1.
    if (r.sequence != records_)
        return fail(where + " has the sequence number " + std::to_string(r.sequence) + hint);
    switch (r.type) {
    case cl::type_motion:
        if (r.subtype != cl::subtype_from && r.subtype != cl::subtype_gto && r.subtype != cl::subtype_continuation)
            return fail(where + " is a motion record of an unknown subtype " + std::to_string(r.subtype) + hint);
        // Refusing zero words here means that a motion item has at least one point.
        if (r.n <= 0 || r.n % cl::words_per_point != 0)
            return fail(where + " is a motion record of " + std::to_string(r.n) + " data words, not whole points" +
                        hint);
        return true;
    case cl::type_circle:
        // Seven reals of two words each: the centre in 1 to 3, the axis in 4 to 6, the radius in
        // 7.
        if (r.n != 14)
            return fail(where + " is a circle record of " + std::to_string(r.n) + " data words, not 14" + hint);
        return true;
    case cl::type_control:
    case cl::type_post:
        return true;
    default:
        return fail(where + " has the unknown record type " + std::to_string(r.type) + hint);
    }
}

bool ClInput::read(cl::ClRecord& area)
{
    if (have_pending_) {
        area = pending_;
        have_pending_ = false;
        return true;
    }
    if (ended_ || problem_)
        return false;
    ++records_;
    const cl::ClReadStatus status = cl::read_cl_record(file_, area);
    if (status == cl::ClReadStatus::ok)
        return check(area);
    return fail(cl::cl_read_problem(path_, status, records_, file_.problem()));
}

namespace {

Point point_of(const cl::ClRecord& r, int first_real)
{
    return {r.real(first_real), r.real(first_real + 1), r.real(first_real + 2)};
}

void add_points(const cl::ClRecord& r, std::vector<Point>& points)
{
    const int count = r.n / cl::words_per_point;
    for (int k = 0; k < count; ++k)
        points.push_back(point_of(r, 3 * k + 1));
}

} // namespace

bool ClInput::next(Item& item)
{
    cl::ClRecord r;
    if (!read(r))
        return false;
    item.isn = r.isn;
    item.points.clear();
    item.circle.reset();
    item.from = false;
    if (r.type == cl::type_post && r.subtype == cl::subtype_fin) {
        item.kind = ItemKind::end;
        item.record = r;
        ended_ = true;
        return true;
    }
    if (r.type == cl::type_circle) {
        Circle c{point_of(r, 1), point_of(r, 4), r.real(7)};
        cl::ClRecord following;
        if (!read(following))
            return false;
        if (following.type == cl::type_motion && following.subtype == cl::subtype_gto) {
            item.circle = c;
            r = following;
        } else {
            // A circle that no motion follows carries nothing to post.
            pending_ = following;
            have_pending_ = true;
            item.kind = ItemKind::record;
            item.record = r;
            return true;
        }
    }
    if (r.type != cl::type_motion) {
        item.kind = ItemKind::record;
        item.record = r;
        return true;
    }
    item.kind = ItemKind::motion;
    item.isn = r.isn;
    item.from = r.subtype == cl::subtype_from;
    add_points(r, item.points);
    for (;;) {
        cl::ClRecord more;
        if (!read(more))
            return !problem_;
        if (more.type == cl::type_motion && more.subtype == cl::subtype_continuation) {
            add_points(more, item.points);
            continue;
        }
        pending_ = more;
        have_pending_ = true;
        return true;
    }
}

} // namespace vorl::post
