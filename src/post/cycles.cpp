// Cycles: CYC and CCO, and each hole while a cycle is on, as a canned cycle block or expanded
// into moves for a controller without canned cycles.
#include "cycles.h"

#include "dialects.h"
#include "moves.h"
#include "post.h"
#include "post_records.h"
#include "vocab_codes.h"

#include <cassert>
#include <cmath>

namespace vorl::post {

namespace {

struct CycleForm {
    Token word;
    CycleKind kind;
    int least, most; // numbers after the cycle word
};

// The parameters, in order: DRL depth[, feed]; PEK depth, peck[, feed]; CBOR depth[, feed[,
// dwell]]; TAP depth, pitch; BOR depth[, feed].
constexpr CycleForm cycle_forms[] = {
    {code::cycle_drill, CycleKind::drill, 1, 2},
    {code::cycle_peck, CycleKind::peck, 2, 3},
    {code::cycle_counterbore, CycleKind::counterbore, 1, 3},
    {code::cycle_tap, CycleKind::tap, 2, 2},
    {code::cycle_bore, CycleKind::bore, 1, 2},
};

bool cycle_of(const cl::ClRecord& r, Cycle& c)
{
    if (r.n < 2 || !r.slot_is_minor(1))
        return false;
    const CycleForm* form = nullptr;
    for (const CycleForm& f : cycle_forms)
        if (r.slot_minor(1) == code::vocabulary_index(f.word))
            form = &f;
    if (form == nullptr)
        return false;
    std::vector<double> numbers;
    for (int k = 2; k <= r.n / 2; ++k) {
        if (r.slot_is_minor(k))
            return false;
        numbers.push_back(r.real(k));
    }
    const int count = static_cast<int>(numbers.size());
    if (count < form->least || count > form->most)
        return false;
    c.kind = form->kind;
    c.depth = numbers[0];
    if (!(c.depth > 0.0))
        return false;
    const auto positive = [](double v) { return v > 0.0; };
    switch (c.kind) {
    case CycleKind::peck:
        c.peck = numbers[1];
        if (!positive(c.peck))
            return false;
        if (count > 2)
            c.feed = numbers[2];
        break;
    case CycleKind::tap:
        c.pitch = numbers[1];
        return positive(c.pitch);
    case CycleKind::counterbore:
        if (count > 2) {
            c.dwell = numbers[2];
            if (c.dwell < 0.0)
                return false;
        }
        [[fallthrough]];
    case CycleKind::drill:
    case CycleKind::bore:
        if (count > 1)
            c.feed = numbers[1];
        break;
    }
    return !c.feed || positive(*c.feed);
}

std::string_view canned_word(const Dialect& d, CycleKind kind)
{
    switch (kind) {
    case CycleKind::drill:
        return d.cycles.drill;
    case CycleKind::peck:
        return d.cycles.peck;
    case CycleKind::counterbore:
        return d.cycles.counterbore;
    case CycleKind::tap:
        return d.cycles.tap;
    case CycleKind::bore:
        break;
    }
    return d.cycles.bore;
}

void cancel_block(Post& p)
{
    if (!p.cycle_block_out)
        return;
    p.out.block(std::string(p.dialect->cycles.cancel));
    p.out.motion.clear();
    p.cycle_block_out = false;
}

// The feed into the hole: tapping follows the spindle, one pitch a turn.
bool cycle_feed(Post& p, const Cycle& c, double& feed)
{
    if (c.kind == CycleKind::tap) {
        if (!p.speed || p.spindle == Spindle::off)
            return p.fail(
                "CYC/TAP with the spindle not turning: a tap's feed is its pitch times the speed; give SPN first");
        feed = *p.speed * c.pitch;
        return p.holds(feed, "CYC/TAP's feed (pitch times speed)");
    }
    if (c.feed) {
        feed = *c.feed;
        return true;
    }
    return feed_in_force(p, feed);
}

void account(Post& p, const std::vector<HoleMove>& moves, double r, double feed, const Point& hole)
{
    double z = r;
    for (const HoleMove& m : moves) {
        switch (m.kind) {
        case HoleMove::Kind::feed:
            p.summary.cut_length += std::abs(m.value - z);
            p.summary.cut_minutes += std::abs(m.value - z) / feed;
            p.summary.extend_cut({hole[0], hole[1], z});
            z = m.value;
            p.summary.extend_cut({hole[0], hole[1], z});
            break;
        case HoleMove::Kind::rapid:
            p.summary.rapid_length += std::abs(m.value - z);
            z = m.value;
            break;
        case HoleMove::Kind::dwell:
            p.summary.dwell_seconds += m.value;
            break;
        default:
            break;
        }
        p.summary.extend({hole[0], hole[1], z});
    }
}

void expanded_hole(Post& p, const std::vector<HoleMove>& moves, double feed)
{
    for (const HoleMove& m : moves) {
        switch (m.kind) {
        case HoleMove::Kind::feed:
        case HoleMove::Kind::rapid: {
            const bool rapid = m.kind == HoleMove::Kind::rapid;
            GridPoint target{*p.out.position[0], *p.out.position[1], p.out.format.quantize(m.value)};
            const std::string axes = p.out.axis_words(target);
            if (axes.empty())
                break;
            const std::string motion = p.out.motion_word(rapid ? "G0" : "G1");
            p.out.block(join_words({motion, axes, rapid ? std::string() : p.out.feed_word(feed)}));
            break;
        }
        case HoleMove::Kind::dwell:
            p.out.block("G4 P" + p.out.format.text_of(m.value));
            break;
        case HoleMove::Kind::reverse_spindle:
        case HoleMove::Kind::restore_spindle:
            // Only a tap turns the spindle round, and a dialect that expands its holes refuses
            // tapping (post_cycle_on).
            assert(false);
            break;
        }
    }
}

} // namespace

std::vector<HoleMove> hole_moves(const Cycle& c, double r, double clearance)
{
    using K = HoleMove::Kind;
    const double bottom = r - c.depth;
    std::vector<HoleMove> moves;
    switch (c.kind) {
    case CycleKind::drill:
        moves = {{K::feed, bottom}, {K::rapid, r}};
        break;
    case CycleKind::peck: {
        // Each peck from the retract plane down by the peck step, out to the plane to clear
        // the chips, back at rapid to just above the depth reached.
        double reached = r;
        while (reached > bottom) {
            if (reached < r)
                moves.push_back({K::rapid, std::min(r, reached + clearance)});
            reached = std::max(bottom, reached - c.peck);
            moves.push_back({K::feed, reached});
            moves.push_back({K::rapid, r});
        }
        break;
    }
    case CycleKind::counterbore:
        moves = {{K::feed, bottom}};
        if (c.dwell > 0.0)
            moves.push_back({K::dwell, c.dwell});
        moves.push_back({K::rapid, r});
        break;
    case CycleKind::tap:
        moves = {{K::feed, bottom}, {K::reverse_spindle, 0.0}, {K::feed, r}, {K::restore_spindle, 0.0}};
        break;
    case CycleKind::bore:
        moves = {{K::feed, bottom}, {K::feed, r}};
        break;
    }
    return moves;
}

// A hole of more pecks than this is a depth or a step mistyped, not a hole to drill.
constexpr double most_pecks = 1000.0;

void post_cycle_on(Post& p, const cl::ClRecord& r)
{
    cancel_block(p);
    for (int k = 1; k <= r.n / 2; ++k)
        if (!r.slot_is_minor(k) && !p.holds(r.real(k), "CYC")) {
            p.cycle.reset();
            return;
        }
    Cycle c;
    if (!cycle_of(r, c)) {
        p.cycle.reset();
        post_unmapped(p, r);
        return;
    }
    if (c.kind == CycleKind::peck && c.depth / c.peck > most_pecks) {
        p.cycle.reset();
        p.fail("CYC/PEK of more than 1000 pecks to a hole: check the depth and the peck step");
        return;
    }
    if (c.kind == CycleKind::tap && !p.dialect->canned_cycles) {
        // Fed in by G1, the spindle reversed and fed out: the feed is not kept in step with the
        // spindle, and the tap breaks.
        p.cycle.reset();
        p.fail("CYC/TAP: " + std::string(p.dialect->name) +
               " cannot keep the feed in step with the spindle, and a tap fed in and out breaks; tap these "
               "holes on a controller with a tapping cycle, or by hand");
        return;
    }
    c.isn = r.isn;
    p.cycle = c;
}

void post_cycle_off(Post& p, const cl::ClRecord&)
{
    cancel_block(p);
    p.cycle.reset();
}

bool post_hole(Post& p, const Point& hole)
{
    const Cycle& c = *p.cycle;
    double feed = 0.0;
    if (!cycle_feed(p, c, feed))
        return false;
    const double r = hole[2];
    if (!p.holds(r - c.depth, "the bottom of the hole"))
        return false;
    // Clear of the depth reached before a peck goes on: a hundredth of an inch.
    const double clearance = p.options.units == Units::mm ? 0.254 : 0.01;
    const std::vector<HoleMove> moves = hole_moves(c, r, clearance);
    const GridPoint target = grid_of(p, hole);
    const Dialect& d = *p.dialect;

    // The way to the hole: at rapid, as every canned cycle positions.
    const bool level = p.cycle_block_out && p.out.motion == canned_word(d, c.kind) && p.out.position[2] &&
                       *p.out.position[2] == target[2];
    const bool repeat = p.out.at(target);
    if (d.canned_cycles && level && !repeat) {
        // The cycle in force takes the hole from the words that change.
        const std::optional<Point> from = p.position;
        p.out.block(p.out.axis_words(target));
        if (from)
            p.summary.rapid_length += std::hypot((*from)[0] - hole[0], (*from)[1] - hole[1], (*from)[2] - hole[2]);
    } else {
        cancel_block(p);
        if (!straight_move(p, hole, true))
            return false;
        if (d.canned_cycles) {
            const NumberFormat& f = p.out.format;
            // The canned cycles drill along the axis of the plane in force: Z, after G17.
            std::string plane;
            if (p.out.plane != "G17") {
                p.out.plane = "G17";
                plane = "G17";
            }
            std::string words =
                join_words({plane, std::string(d.cycles.retract_to_r), std::string(canned_word(d, c.kind)),
                            "Z" + f.text_of(r - c.depth), "R" + f.text_of(r)});
            if (c.kind == CycleKind::peck)
                words += " Q" + f.text_of(c.peck);
            // P is sticky in the interpreter: the tapping cycle states its none, or a counterbore's
            // dwell before it would be kept at the bottom of every tapped hole.
            if (c.kind == CycleKind::counterbore || c.kind == CycleKind::tap)
                words += " P" + f.text_of(c.dwell);
            p.out.feed.reset(); // a canned cycle block states its feed
            words = join_words({words, p.out.feed_word(feed)});
            p.out.block(words);
            p.out.motion = std::string(canned_word(d, c.kind));
            p.cycle_block_out = true;
        }
    }
    p.position = hole;
    if (!d.canned_cycles)
        expanded_hole(p, moves, feed);
    account(p, moves, r, feed, hole);
    return true;
}

} // namespace vorl::post
