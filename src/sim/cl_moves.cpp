// Reading the CL data file into moves: FROM and GTO points, the arcs after a circle record, the
// rapid mark, feeds, the holes of a drilling cycle, and the check that the tool stays along Z.
#include "cl_moves.h"

#include "vocab_codes.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace vorl::sim {

namespace {

constexpr double pi = 3.141592653589793;
// A point lies on the circle of the record before it when its distance from the centre is the
// radius within this share of the radius: Section 2 places arc points in REAL (float, 24 bits).
constexpr double on_circle_share = 1.0e-4;
// A transformation keeps the tool along Z when the image of Z is (0, 0, 1) to this much: the
// matrix's REALs are good to about 1e-7, and a tilt below 1e-5 radians moves a 100 mm tool's
// tip by a micrometre.
constexpr double axis_tolerance = 1.0e-5;

bool finite(const Point& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

} // namespace

bool MoveReader::open(const std::string& cl_path, const std::vector<CutterChange>& cutters, std::optional<Cutter> given,
                      int file, const std::string& isn_prefix, std::optional<JoinFrom> join)
{
    path_ = cl_path;
    cutters_ = cutters;
    given_ = given;
    file_index_ = file;
    isn_prefix_ = isn_prefix;
    join_ = join;
    carried_ = join ? join->cutter : std::nullopt;
    errno = 0;
    if (!file_.open(cl_path))
        return fail("cannot open " + cl_path + ": " + (errno != 0 ? std::strerror(errno) : file_.problem()));
    return true;
}

bool MoveReader::fail(const std::string& why)
{
    if (message_.empty())
        message_ = why;
    return false;
}

bool MoveReader::read(cl::ClRecord& r)
{
    ++records_;
    const std::string hint = " (is it a CL data file? a .PRO or .CAN file is not)";
    if (const cl::ClReadStatus status = cl::read_cl_record(file_, r); status != cl::ClReadStatus::ok)
        return fail(cl::cl_read_problem(path_, status, records_, file_.problem()));
    if (r.sequence != records_)
        return fail(path_ + ": record " + std::to_string(records_) + " has the sequence number " +
                    std::to_string(r.sequence) + hint);
    if (r.type == cl::type_motion && (r.n <= 0 || r.n % cl::words_per_point != 0))
        return fail(path_ + ": record " + std::to_string(records_) + " is a motion record of " + std::to_string(r.n) +
                    " data words, not whole points" + hint);
    if (r.type == cl::type_circle && r.n != 14)
        return fail(path_ + ": record " + std::to_string(records_) + " is a circle record of " +
                    std::to_string(r.n) + " data words, not 14" + hint);
    return true;
}

std::optional<Cutter> MoveReader::cutter_for(int isn)
{
    if (given_)
        return given_;
    const CutterChange c = cutter_at(cutters_, isn);
    // Before a file's first cutter, the tool of the file before runs on.
    if (!(c.diameter > 0.0f) && carried_)
        return carried_;
    if (!(c.diameter > 0.0f)) {
        if (no_cutter_isn_ == 0)
            no_cutter_isn_ = isn;
        return std::nullopt;
    }
    const double radius = c.diameter / 2.0;
    // A corner radius beyond the cutter's radius leaves a ball end.
    return Cutter{radius, std::min<double>(c.corner, radius)};
}

void MoveReader::control(const cl::ClRecord& r)
{
    if (r.subtype != cl::subtype_tra)
        return;
    const std::string tilted = isn_prefix_ + "ISN " + std::to_string(r.isn) +
                               ": the transformation (TRA) tilts the tool axis away from Z; vorlsim simulates a "
                               "tool along Z only";
    if (r.n == 24) {
        // Rows of four: the rotation's third column is where Z goes.
        const double zx = r.real(3), zy = r.real(7), zz = r.real(11);
        tilted_ = std::abs(zx) > axis_tolerance || std::abs(zy) > axis_tolerance || std::abs(zz - 1.0) > axis_tolerance;
        if (tilted_)
            fail(tilted);
    } else if (r.n == 2 && r.slot_is_minor(1) && r.slot_minor(1) == cl::minor_on && tilted_) {
        fail(tilted);
    }
}

void MoveReader::post_record(const cl::ClRecord& r)
{
    auto first_real = [&r](int from) -> std::optional<double> {
        for (int k = from; k <= r.n / 2; ++k)
            if (!r.slot_is_minor(k))
                return r.real(k);
        return std::nullopt;
    };
    switch (r.subtype) {
    case cl::subtype_dashed:
        rapid_next_ = true;
        break;
    case cl::subtype_feed:
        if (const auto f = first_real(1); f && *f > 0.0)
            feed_ = *f;
        break;
    case cl::subtype_cycle_off:
        cycle_depth_.reset();
        break;
    case cl::subtype_cycle: {
        // CYC/kind, depth [, ...]: every form has the depth first; DRL, CBOR and BOR a feed second,
        // PEK third (after the peck); TAP's feed comes from the spindle and counts at FED here.
        if (r.n < 4 || !r.slot_is_minor(1) || r.slot_is_minor(2) || !(r.real(2) > 0.0))
            break;
        cycle_depth_ = r.real(2);
        const int kind = r.slot_minor(1);
        const int feed_slot = kind == code::vocabulary_index(code::cycle_peck) ? 4 : 3;
        cycle_feed_ = 0.0;
        if (kind != code::vocabulary_index(code::cycle_tap) && r.n / 2 >= feed_slot && !r.slot_is_minor(feed_slot) &&
            r.real(feed_slot) > 0.0)
            cycle_feed_ = r.real(feed_slot);
        break;
    }
    default:
        break;
    }
}

Move MoveReader::move_of(const Point& from, const Point& to, int isn, bool rapid) const
{
    Move m;
    m.isn = isn;
    m.file = file_index_;
    m.rapid = rapid;
    m.feed = feed_;
    m.from = from;
    m.to = to;
    return m;
}

void MoveReader::go_to(const Point& p, int isn, bool rapid, std::vector<Move>& moves)
{
    highest_ = highest_ ? std::max(*highest_, p[2]) : p[2];
    if (!position_ && join_) {
        // The way in from the file before: up with its tool, across with this file's, and then
        // down to the first point as the file's own first move.
        const JoinFrom& j = *join_;
        const Point up{j.at[0], j.at[1], std::max(j.at[2], j.clearance)};
        const Point over{p[0], p[1], up[2]};
        const auto rapid_to = [&](const Point& from, const Point& to, const std::optional<Cutter>& cutter) {
            if (!cutter || from == to)
                return;
            Move m = move_of(from, to, isn, true);
            m.cutter = *cutter;
            moves.push_back(m);
        };
        rapid_to(j.at, up, j.cutter);
        rapid_to(up, over, cutter_for(isn));
        position_ = over;
        join_.reset();
        // A first point at the clearance is where the way in ended.
        if (p == over)
            return;
    }
    if (!position_) {
        // Where the tool starts is not known: the first point only places it.
        position_ = p;
        return;
    }
    const std::optional<Cutter> cutter = cutter_for(isn);
    last_cutter_ = cutter;
    Move m = move_of(*position_, p, isn, rapid);
    position_ = p;
    if (!cutter)
        return;
    m.cutter = *cutter;
    const bool sideways = m.from[0] != p[0] || m.from[1] != p[1];
    if (!rapid && sideways && (milling_radius_ == 0.0 || cutter->radius < milling_radius_))
        milling_radius_ = cutter->radius;
    if (circle_ && !rapid) {
        const CircleMark& c = *circle_;
        const double r0 = std::hypot(m.from[0] - c.cx, m.from[1] - c.cy);
        const double r1 = std::hypot(p[0] - c.cx, p[1] - c.cy);
        const double near = on_circle_share * c.radius;
        if (continuing_circle_ && std::abs(r0 - c.radius) <= near && std::abs(r1 - c.radius) <= near &&
            c.radius > 0.0) {
            m.arc = true;
            m.cx = c.cx;
            m.cy = c.cy;
            m.radius = c.radius;
            m.start = std::atan2(m.from[1] - c.cy, m.from[0] - c.cx);
            double sweep = std::atan2(p[1] - c.cy, p[0] - c.cx) - m.start;
            // Consecutive points of an arc are less than half a turn apart: the short way.
            if (sweep > pi)
                sweep -= 2.0 * pi;
            if (sweep < -pi)
                sweep += 2.0 * pi;
            m.sweep = sweep;
        }
        // The way onto the circle is straight; the arcs start at its first point.
        continuing_circle_ = true;
    }
    moves.push_back(m);
}

void MoveReader::hole(const Point& p, int isn, std::vector<Move>& moves)
{
    const double saved_feed = feed_;
    go_to(p, isn, true, moves);
    if (cycle_feed_ > 0.0)
        feed_ = cycle_feed_;
    go_to({p[0], p[1], p[2] - *cycle_depth_}, isn, false, moves);
    feed_ = saved_feed;
    go_to(p, isn, true, moves);
}

void MoveReader::motion(const cl::ClRecord& r, std::vector<Move>& moves)
{
    const int count = r.n / cl::words_per_point;
    for (int k = 0; k < count; ++k) {
        const Point p{r.real(3 * k + 1), r.real(3 * k + 2), r.real(3 * k + 3)};
        if (!finite(p)) {
            fail(path_ + ": ISN " + std::to_string(r.isn) + ": a motion point that is not a number");
            return;
        }
        if (r.subtype == cl::subtype_from) {
            go_to(p, r.isn, true, moves);
        } else if (cycle_depth_) {
            hole(p, r.isn, moves);
        } else {
            go_to(p, r.isn, rapid_next_, moves);
            rapid_next_ = false;
        }
    }
}

bool MoveReader::next(std::vector<Move>& moves, std::size_t most)
{
    const std::size_t before = moves.size();
    cl::ClRecord r;
    // A record holds at most 85 points, three moves each under a cycle.
    while (!ended_ && !failed() && moves.size() + 3 * cl::max_motion_points <= before + most) {
        if (!read(r))
            return false;
        // A circle record holds for the motion record right after it and that motion's
        // continuations.
        const bool circle_before = circle_read_;
        circle_read_ = r.type == cl::type_circle;
        if (r.type != cl::type_circle && !(r.type == cl::type_motion && r.subtype == cl::subtype_continuation) &&
            !(circle_before && r.type == cl::type_motion && r.subtype == cl::subtype_gto)) {
            circle_.reset();
            continuing_circle_ = false;
        }
        switch (r.type) {
        case cl::type_motion:
            motion(r, moves);
            break;
        case cl::type_circle:
            circle_ = CircleMark{r.real(1), r.real(2), r.real(7)};
            continuing_circle_ = false;
            break;
        case cl::type_control:
            control(r);
            break;
        case cl::type_post:
            if (r.subtype == cl::subtype_fin)
                ended_ = true;
            else
                post_record(r);
            break;
        default:
            fail(path_ + ": record " + std::to_string(records_) + " has the unknown record type " +
                 std::to_string(r.type) + " (is it a CL data file? a .PRO or .CAN file is not)");
            break;
        }
    }
    return !failed() && (moves.size() > before || !ended_);
}

} // namespace vorl::sim
