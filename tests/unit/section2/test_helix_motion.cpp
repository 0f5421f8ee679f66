// HLX: the dashed mark and the move to the centre, the ramp and the bottom circle after their
// circle records, the exit by the side word, and the helices that cannot be laid out.
#include "section2_fixture.h"

#include "helix_motion.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token C1 = token::name_token('C', 1);
const Token C2 = token::name_token('C', 2);
const Token P1 = token::name_token('P', 1);

Vec3 point_at(const cl::ClRecord& record, int point)
{
    return {record.real(3 * point - 2), record.real(3 * point - 1), record.real(3 * point)};
}

int points_of(const cl::ClRecord& record) { return record.n / cl::words_per_point; }

class Helix : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(C1, canon_type::circle, {10, 10, 1, 0, 0, 1, 5}));
        define(entry(C2, canon_type::circle, {0, 0, 0, 0, 0, 1, 1}));
        define(entry(P1, canon_type::point, {10, 10, 0}));
    }

    // HLX/[side,] o, t, e, start, ramp, circle
    static Statement hlx(Token side, std::initializer_list<Real> values, Token circle = C1)
    {
        StatementBuilder b(code::hlx);
        if (side != 0)
            b.token(side).comma();
        return b.values(values).comma().token(circle).done();
    }
};

TEST_F(Helix, RampBottomCircleAndExitInTheirOrder)
{
    // Circle radius 5, tolerance 0.05: 2 atan2(sqrt(25 - 4.95^2), 5) = 0.28034 a chord, 22.4 to
    // the turn, so 23 chords. Radius 4 after the offset; a drop of 4 sin(2 pi / 23) tan(10 deg)
    // = 0.19028 a chord: depth 2 in 10.5, so 11 ramp points.
    EXPECT_TRUE(motion(hlx(code::inside, {1, 2, 0.05f, 0, 10}), 7));
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[0].type, 2);
    EXPECT_EQ(w[0].subtype, 18);
    EXPECT_EQ(w[0].n, 0);
    EXPECT_EQ(reals_of(w[1]), (std::vector<Real>{10, 10, 1}));
    EXPECT_EQ(reals_of(w[2]), (std::vector<Real>{10, 10, 1, 0, 0, 1, 4}));
    ASSERT_EQ(points_of(w[3]), 11);
    const double dz = 2.0 / 11;
    for (int i = 1; i <= 11; ++i) {
        const Vec3 p = point_at(w[3], i);
        const double angle = (i - 1) * 2 * 3.14159265 / 23;
        EXPECT_NEAR(p[0], 10 + 4 * std::cos(angle), 1e-4) << i;
        EXPECT_NEAR(p[1], 10 + 4 * std::sin(angle), 1e-4) << i;
        EXPECT_NEAR(p[2], 1 - (i - 1) * dz, 1e-5) << i;
    }
    EXPECT_EQ(reals_of(w[4]), (std::vector<Real>{10, 10, -1, 0, 0, 1, 4}));
    ASSERT_EQ(points_of(w[5]), 24);
    for (int i = 1; i <= 24; ++i) {
        const Vec3 p = point_at(w[5], i);
        const double angle = (i + 10) * 2 * 3.14159265 / 23; // on from where the ramp stopped
        EXPECT_NEAR(p[0], 10 + 4 * std::cos(angle), 1e-4) << i;
        EXPECT_NEAR(p[1], 10 + 4 * std::sin(angle), 1e-4) << i;
        EXPECT_EQ(p[2], -1.0f) << i;
    }
    // The exit: 0.01 from the last point of the bottom circle toward its centre.
    const Vec3 last = point_at(w[5], 24);
    const Vec3 exit = point_at(w[6], 1);
    EXPECT_EQ(points_of(w[6]), 1);
    EXPECT_NEAR(std::hypot(exit[0] - 10, exit[1] - 10), 3.99, 1e-5);
    EXPECT_NEAR(std::hypot(exit[0] - last[0], exit[1] - last[1]), 0.01, 1e-6);
    EXPECT_EQ(exit[2], -1.0f);
}

TEST_F(Helix, ExitFollowsTheSideWord)
{
    struct Case {
        const char* what;
        Token side;
        std::size_t records;
        double last_radius; // of the tool's last position, from the centre in XY
        Real last_z;
    };
    const Case cases[] = {
        {"inside word: toward the centre", code::inside, 7, 3.99, -1},
        {"outside word: away from the centre", code::outside, 7, 4.01, -1},
        {"ON: no exit move", code::on, 6, 4.0, -1},
        {"no side word: back to the centre, dashed", 0, 8, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = records().size();
        EXPECT_TRUE(motion(hlx(c.side, {1, 2, 0.05f, 0, 10})));
        std::vector<cl::ClRecord> w = records();
        ASSERT_EQ(w.size() - before, c.records);
        const Vec3& tool = run->motion.tool_position;
        EXPECT_NEAR(std::hypot(tool[0] - 10, tool[1] - 10), c.last_radius, 1e-5);
        EXPECT_EQ(tool[2], c.last_z);
        if (c.side == 0) {
            EXPECT_EQ(w[w.size() - 2].type, 2);
            EXPECT_EQ(w[w.size() - 2].subtype, 18);
            EXPECT_EQ(reals_of(w.back()), (std::vector<Real>{10, 10, 1}));
        }
    }
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
}

TEST_F(Helix, LongRampContinuesInRecordsOfSubtypeSix)
{
    // A ramp of 1 degree drops 4 sin(2 pi / 23) tan(1 deg) = 0.018837 a chord: 107 points.
    EXPECT_TRUE(motion(hlx(code::on, {1, 2, 0.05f, 0, 1})));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[3].subtype, 5);
    EXPECT_EQ(points_of(w[3]), 85);
    EXPECT_EQ(w[4].subtype, 6);
    EXPECT_EQ(points_of(w[4]), 22);
    EXPECT_EQ(w[5].type, 3); // the bottom circle starts a motion of its own
    EXPECT_EQ(w[6].subtype, 5);
}

TEST_F(Helix, ToleranceBelowTheSmallestIsRaised)
{
    // 1.0E-5 is taken as 1.0E-4: 497 chords to the turn either way.
    EXPECT_TRUE(motion(hlx(code::on, {1, 2, 1.0e-5f, 0, 45})));
    std::vector<cl::ClRecord> w = records();
    ASSERT_FALSE(w.empty());
    int bottom = 0;
    for (std::size_t k = w.size(); k-- > 0 && w[k].type == 5;)
        bottom += points_of(w[k]);
    EXPECT_EQ(bottom, 498);
}

TEST_F(Helix, HelicesThatCannotBeLaidOutWriteNothing)
{
    const std::string failed = "HELIX GENERATION FAILED ";
    const std::string bad = "BAD INPUT DATA";
    struct Case {
        const char* what;
        Statement statement;
        std::string shown;
    };
    const Case cases[] = {
        {"depth 0", hlx(code::inside, {1, 0, 0.05f, 0, 10}), failed},
        {"radius 0 after the offset", hlx(code::inside, {5, 2, 0.05f, 0, 10}), failed},
        {"radius 1.0E-4 after the offset", hlx(code::inside, {4.9999f, 2, 0.05f, 0, 10}), failed},
        {"tolerance twice the radius", hlx(code::inside, {0, 2, 2, 0, 10}, C2), failed},
        {"flat ramp", hlx(code::inside, {1, 2, 0.05f, 0, 0}), failed},
        {"depth that leaves no ramp point", hlx(code::inside, {1, -20, 0.05f, 0, 10}), failed},
        {"ramp too shallow to end", hlx(code::inside, {1, 2, 0.05f, 0, 1.0e-6f}), failed},
        {"a point for the circle", hlx(code::inside, {1, 2, 0.05f, 0, 10}, P1), bad},
        {"a word for the tolerance",
         // clang-format off
         StatementBuilder(code::hlx).values({1, 2}).comma().token(code::clw).comma().values({0, 10}).comma().token(C1).done(),
         // clang-format on
         bad},
        {"a name for the offset",
         StatementBuilder(code::hlx).token(C1).comma().values({2, 0.05f, 0, 10}).comma().token(C1).done(), bad},
        {"missing comma", StatementBuilder(code::hlx).values({1, 2}).value(3).done(), "COMMA EXPECTED; NOT FOUND "},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 5));
        EXPECT_EQ(take_console(), error_line(++number, 5, c.shown));
    }
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(run->motion.tool_position, (Vec3{0, 0, 0}));
}

} // namespace
