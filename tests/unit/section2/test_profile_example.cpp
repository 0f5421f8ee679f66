// The profile example through both sections: every tool position of its contouring lies at the
// cutter radius plus the stock from its drive surface, the chords between them stay within the
// chord tolerance, and the path closes where it started.
#include "section2_fixture.h"
#include "spline_geometry.h"

#include "canon.h"
#include "cl_record.h"
#include "record_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vorl;
using sec2test::ScratchDir;
using sec2test::SplineCurve;

constexpr double chord_tolerance = 0.001; // the run's point tolerance: no circle here lowers it

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names a motion statement drives and checks, in the order written: "GO/TO,L1,S1,E1" gives
// L1, S1, E1.
std::vector<Token> names_of(const std::string& arguments)
{
    std::vector<Token> names;
    std::stringstream list(arguments);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item.size() >= 2 && std::isupper(static_cast<unsigned char>(item[0])) &&
            std::isdigit(static_cast<unsigned char>(item[1])))
            names.push_back(token::name_token(item[0], std::stoi(item.substr(1))));
    }
    return names;
}

std::vector<Real> numbers_of(const std::string& arguments)
{
    std::vector<Real> values;
    std::stringstream list(arguments);
    std::string item;
    while (std::getline(list, item, ','))
        values.push_back(std::stof(item));
    return values;
}

struct Contour {
    Token drive;
    Token check;
    Token mode;
    bool go;
};

class ProfileExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string source = std::string(VORL_SOURCE_DIR) + "/examples/profile.src";
        text_ = read_file(source);
        ASSERT_FALSE(text_.empty());
        std::ofstream(dir_.path("profile.src"), std::ios::binary) << text_;
        const std::string bin = VORL_BIN_DIR;
        const std::string commands = "cd '" + dir_.path("") + "' && '" + bin +
                                     "/vorlsec1' profile.src >sec1.out 2>&1 && '" + bin +
                                     "/vorlsec2' profile.PRO >sec2.out 2>&1 </dev/null";
        ASSERT_EQ(std::system(commands.c_str()), 0) << read_file(dir_.path("sec2.out"));
        std::string message;
        ASSERT_TRUE(canon_.load_canon_file(dir_.path("profile.CAN"), message)) << message;
        read_source();
        read_records();
    }

    // The cutter, the stock and each contouring statement by its ISN (one line each).
    void read_source()
    {
        std::istringstream lines(text_);
        std::string line;
        Token mode = code::ton;
        for (int isn = 1; std::getline(lines, line); ++isn) {
            const std::size_t slash = line.find('/');
            const std::string word = line.substr(0, slash);
            const std::string arguments = slash == std::string::npos ? "" : line.substr(slash + 1);
            if (word == "CUTR")
                radius_ = numbers_of(arguments).at(0) / 2;
            else if (word == "THK")
                stock_ = numbers_of(arguments).at(1);
            else if (word == "TLF" || word == "TRG" || word == "TON")
                mode = word == "TLF" ? code::tlf : word == "TRG" ? code::trg : code::ton;
            else if (word == "GO" || word == "GFW" || word == "GLF" || word == "GRT" || word == "GBK") {
                std::vector<Token> names = names_of(arguments);
                ASSERT_GE(names.size(), 2u) << line;
                contours_[isn] = {names[0], names[1], mode, word == "GO"};
            }
        }
    }

    void read_records()
    {
        RecordReader file;
        ASSERT_TRUE(file.open(dir_.path("profile.CLF")));
        cl::ClRecord area;
        while (cl::read_cl_record(file, area) == cl::ClReadStatus::ok)
            records_.push_back(area);
        ASSERT_FALSE(records_.empty());
        EXPECT_EQ(records_.back().subtype, cl::subtype_fin);
    }

    // The distance in XY from p to the named drive or check surface.
    double distance_to(Token name, const Vec3& p)
    {
        CanonEntry e;
        EXPECT_TRUE(canon_.entry_at(canon_.lookup(name), e));
        if (e.type() == canon_type::line)
            return std::fabs(e.value(1) * p[0] + e.value(2) * p[1] - e.value(4));
        if (e.type() == canon_type::circle || e.type() == canon_type::point) {
            const double r = e.type() == canon_type::circle ? e.value(7) : 0.0;
            return std::fabs(std::hypot(p[0] - e.value(1), p[1] - e.value(2)) - r);
        }
        EXPECT_EQ(canon_type::code_of(e.type()), canon_type::spline_code) << "drive surface kind";
        return SplineCurve(e).distance(p[0], p[1]);
    }

    double offset(Token mode, Real thickness) const { return mode == code::ton ? 0.0 : radius_ + thickness; }

    static Vec3 point_at(const cl::ClRecord& record, int point)
    {
        return {record.real(3 * point - 2), record.real(3 * point - 1), record.real(3 * point)};
    }

    ScratchDir dir_;
    std::string text_;
    Canon canon_;
    double radius_ = 0.0;
    Real stock_ = 0.0f;
    std::map<int, Contour> contours_;
    std::vector<cl::ClRecord> records_;
};

TEST_F(ProfileExample, EveryToolPositionKeepsTheCutterRadiusFromItsDriveSurface)
{
    ASSERT_GE(contours_.size(), 5u);
    std::map<int, int> points_by_isn;
    for (const cl::ClRecord& r : records_) {
        auto found = contours_.find(r.isn);
        if (r.type != cl::type_motion || found == contours_.end())
            continue;
        const Contour& c = found->second;
        EXPECT_NE(c.mode, code::ton) << "the example contours with the cutter offset";
        const double want = offset(c.mode, stock_);
        const int points = r.n / cl::words_per_point;
        for (int i = 1; i <= points; ++i) {
            SCOPED_TRACE("ISN " + std::to_string(r.isn) + ", point " + std::to_string(i));
            const Vec3 p = point_at(r, i);
            EXPECT_NEAR(distance_to(c.drive, p), want, chord_tolerance);
            // GO stands against its check surface as well.
            if (c.go) {
                EXPECT_NEAR(distance_to(c.check, p), want, chord_tolerance);
            }
            // A chord of a circle or spline drive bows away from the curve by about the tolerance at
            // most: an arc's step count is rounded to the nearest, so its chords may come out a
            // little longer than the tolerance alone gives (by a part in 2n of an arc of n steps).
            if (i > 1) {
                const Vec3 q = point_at(r, i - 1);
                const Vec3 mid{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, 0.0f};
                EXPECT_NEAR(distance_to(c.drive, mid), want, chord_tolerance * 1.05);
            }
        }
        points_by_isn[r.isn] += points;
    }
    // Each contouring statement moved the tool.
    for (const auto& [isn, contour] : contours_)
        EXPECT_GT(points_by_isn[isn], 0) << "ISN " << isn;
}

TEST_F(ProfileExample, PathReturnsToWhereTheContourBegan)
{
    const int first_isn = contours_.begin()->first;
    const int last_isn = contours_.rbegin()->first;
    Vec3 start{}, end{};
    bool started = false;
    for (const cl::ClRecord& r : records_) {
        if (r.type != cl::type_motion)
            continue;
        if (r.isn == first_isn && !started) {
            start = point_at(r, 1);
            started = true;
        }
        if (r.isn == last_isn)
            end = point_at(r, r.n / cl::words_per_point);
    }
    ASSERT_TRUE(started);
    EXPECT_NEAR(end[0], start[0], chord_tolerance);
    EXPECT_NEAR(end[1], start[1], chord_tolerance);
    EXPECT_EQ(end[2], start[2]);
}

TEST_F(ProfileExample, EndToEndCaseRunsTheExampleItself)
{
    EXPECT_EQ(read_file(std::string(VORL_SOURCE_DIR) + "/tests/e2e/cases/sec2_contour_profile/profile.src"), text_);
    // Neither section reports an error on the example.
    EXPECT_NE(read_file(dir_.path("sec1.out")).find(" ****   0 ERRORS ****"), std::string::npos);
    EXPECT_NE(read_file(dir_.path("sec2.out")).find(" ****   0 ERRORS ****"), std::string::npos);
}

} // namespace
