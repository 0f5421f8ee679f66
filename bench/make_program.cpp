// Large part programs for the benchmarks, kept within the language's own limits.
//
//   make_program KIND STATEMENTS OUT.src
//
// KIND is points, canon, contour, arcs, helix, pocket or copy; STATEMENTS counts every statement of the
// program, FIN included, at most 30,000 (ISNs and CL sequence numbers are 16-bit). The program
// never asks for more than the canon holds (entries in words 1 to 32,699) or more than the 7,680
// generated names, and its CL file stays within 32,767 records: the records of arcs and helices
// are worked out with the chord rules of the arc generator, those of contouring and pockets
// estimated with a margin. A request that would pass a limit is refused with the reason.
// One line on standard output describes what was written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int max_statements = 30000;
constexpr int canon_capacity = 32698;     // words 1 to 32,699: the store refuses at 32,700
constexpr int max_generated_names = 7680; // a0 (57600) to the name 65279
constexpr int max_cl_records = 32767;
constexpr int points_per_record = 85;
constexpr int line_width = 72;       // columns 73 to 80 are not read
constexpr int statement_width = 256; // the statement buffer

// The canon's entry lengths (name, type word, two words per REAL).
constexpr int point_words = 8;
constexpr int vector_words = 8;
constexpr int plane_words = 10;
constexpr int circle_words = 16;
constexpr int matrix_words = 26;
constexpr int scalar_words = 4;
int pattern_words(int points) { return 6 * points + 2; }
int spline_words(int points) { return 10 * points + 2; }

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string numbers(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values)
        s += (s.empty() ? "" : ",") + number(v);
    return s;
}

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

// The program being written, with what it will cost the canon and the CL file.
class Program {
public:
    explicit Program(int statements) : limit_(statements) {}

    bool full() const { return statements_ >= limit_ - 1; } // the last one is FIN
    int room() const { return limit_ - 1 - statements_; }
    int statements() const { return statements_; }

    // One statement; a long one is broken after a comma into continuation lines.
    void add(const std::string& statement)
    {
        if (full())
            refuse("internal: more statements than asked for");
        std::string lines;
        std::size_t joined = 1; // the statement as read: lines joined, with its line feed
        std::size_t from = 0;
        while (statement.size() - from > static_cast<std::size_t>(line_width)) {
            std::size_t cut = statement.rfind(',', from + line_width - 2);
            if (cut == std::string::npos || cut < from)
                refuse("internal: no comma to break " + statement);
            lines += statement.substr(from, cut + 1 - from) + "&\n";
            joined += cut + 1 - from;
            // The blanks that indent a continuation line are part of the statement as read.
            lines += "      ";
            joined += 6;
            from = statement.find_first_not_of(' ', cut + 1);
        }
        lines += statement.substr(from) + "\n";
        joined += statement.size() - from;
        if (joined > static_cast<std::size_t>(statement_width))
            refuse("internal: statement longer than its buffer: " + statement);
        text_ += lines;
        ++statements_;
    }

    // Canon words and generated names that a statement takes; refused when they do not fit.
    bool can_store(int words) const { return canon_ + words <= canon_capacity; }
    void store(int words)
    {
        if (!can_store(words))
            refuse("internal: canon overflow");
        canon_ += words;
    }
    bool can_generate(int words) const { return generated_ < max_generated_names && can_store(words); }
    void generate(int words)
    {
        if (!can_generate(words))
            refuse("internal: generated names exhausted");
        store(words);
        ++generated_;
    }

    // CL records and motion points the statements will write.
    void records(long count, long points = 0)
    {
        records_ += count;
        points_ += points;
    }

    // A name of its own for every named item: letters A to Z but S, numbers 0 to 255.
    std::string new_name()
    {
        static const std::string letters = "ABCDEFGHIJKLMNOPQRTUVWXYZ";
        if (next_name_ >= static_cast<int>(letters.size()) * 256)
            refuse("more named items than the names A0 to Z255 give");
        std::string name = letters[static_cast<std::size_t>(next_name_ / 256)] + std::to_string(next_name_ % 256);
        ++next_name_;
        return name;
    }

    // With FIN and the end record, whether the CL file stays within its sequence numbers.
    bool fits() const { return records_ + 1 <= max_cl_records; }

    void finish(std::ostream& out)
    {
        text_ += "FIN\n";
        ++statements_;
        records(1); // the end record
        out << text_;
    }

    int canon_words() const { return canon_; }
    int generated_names() const { return generated_; }
    long cl_records() const { return records_; }
    long cl_points() const { return points_; }

private:
    int limit_;
    int statements_ = 0;
    int canon_ = 0;
    int generated_ = 0;
    int next_name_ = 0;
    long records_ = 0;
    long points_ = 0;
    std::string text_;
};

// Points of a record sequence of the arc generator: n + 1 points in records of 85.
long motion_records(long points) { return (points + points_per_record - 1) / points_per_record; }

// The chord step of the arc generator for radius r and tolerance t, as REALs.
double chord_step(float r, float tol)
{
    float h = r - tol;
    float q = std::sqrt(r * r - h * h);
    return 2.0f * std::atan2(q, r);
}

// Point-to-point: named and inline points, deltas with arithmetic and functions, scalars
// redefined and substituted, feeds, texts and continued statements.
void points_program(Program& p)
{
    p.add("PNO/ POINT TO POINT");
    p.add("REM/ named and inline points, deltas, scalars, feeds and texts");
    p.add("CUTR/10,1,25");
    p.store(scalar_words);
    p.add("SCL/S1=0");
    p.generate(point_words);
    p.add("FROM/-10,-10,50");
    p.records(2, 1); // the title and FROM; CUTR and SCL write no record
    std::vector<std::string> named;
    for (int block = 0; !p.full(); ++block) {
        std::vector<std::function<void()>> steps;
        double x = (block % 60) * 2.5, y = (block / 60 % 60) * 2.5;
        std::string name;
        bool defined = p.can_store(point_words);
        if (defined) {
            name = p.new_name();
            named.push_back(name);
        }
        steps.push_back([&] {
            if (!defined) {
                p.add("GDL/0.5-0.5");
                p.records(1, 1);
                return;
            }
            p.store(point_words);
            // Every seventh definition continues on a second line.
            if (block % 7 == 0)
                p.add("PNT/" + name + "=" + number(x) + ",                                                  " +
                      number(y) + ",-5");
            else
                p.add("PNT/" + name + "=" + numbers({x, y, -5}));
        });
        auto go_named = [&](int back) {
            if (named.empty()) {
                p.add("GDL/0");
            } else {
                std::size_t k = named.size() - 1 - static_cast<std::size_t>(back) % named.size();
                p.add("GTO/" + named[k]);
            }
            p.records(1, 1);
        };
        steps.push_back([&] { go_named(0); });
        steps.push_back([&] {
            if (block % 5 == 0 && p.can_generate(point_words) && p.can_store(point_words * 2)) {
                p.generate(point_words);
                p.add("GTO/" + numbers({x + 1, y + 1, -4}));
                p.records(1, 1);
            } else {
                go_named(block * 7);
            }
        });
        steps.push_back([&] {
            p.add("GDL/2.5*SIN(30)");
            p.records(1, 1);
        });
        steps.push_back([&] {
            p.add("FED/100+10*MOD(" + std::to_string(block) + ":7)");
            p.records(1);
        });
        steps.push_back([&] { p.add("SCL/S1=S1+0.5"); });
        steps.push_back([&] { go_named(block * 3 + 1); });
        steps.push_back([&] {
            p.add(block % 2 == 0 ? "REM/ block " + std::to_string(block) : "PPR/ block " + std::to_string(block));
            p.records(block % 2 == 0 ? 0 : 1);
        });
        steps.push_back([&] {
            p.add("GDL/-1.25+0*S1");
            p.records(1, 1);
        });
        steps.push_back([&] { go_named(block * 11 + 2); });
        for (auto& step : steps) {
            if (p.full())
                break;
            step();
        }
    }
}

// The canon filled with every kind of definition, then motions over what it holds, and the
// canon printed.
void canon_program(Program& p)
{
    p.add("PNO/ CANON");
    p.add("REM/ definitions of every kind until the canon is full, then motions");
    p.add("CUTR/6");
    p.records(1);
    std::vector<std::string> points, vectors, lines, circles, planes, matrices, patterns, splines;
    // A definition kind: its canon words and how to write it under a name.
    struct Kind {
        int words;
        std::function<bool(const std::string&, int)> write;
    };
    int serial = 0;
    auto two_different = [](const std::vector<std::string>& v, int i, std::string& a, std::string& b) {
        if (v.size() < 2)
            return false;
        a = v[static_cast<std::size_t>(i) % v.size()];
        b = v[(static_cast<std::size_t>(i) + 1) % v.size()];
        return true;
    };
    std::vector<Kind> kinds = {
        {point_words,
         [&](const std::string& n, int i) {
             p.add("PNT/" + n + "=" + numbers({i % 97 * 1.5, i % 89 * 2.0, -(i % 7) * 1.0}));
             points.push_back(n);
             return true;
         }},
        {vector_words,
         [&](const std::string& n, int i) {
             std::string a, b;
             if (i % 2 == 0 && two_different(vectors, i, a, b) && a != b)
                 p.add("VEC/" + n + "=ADD," + a + "," + b);
             else
                 p.add("VEC/" + n + "=" + numbers({1.0 + i % 5, 2.0 + i % 3, 0.5}));
             vectors.push_back(n);
             return true;
         }},
        {plane_words,
         [&](const std::string& n, int i) {
             std::string a, b;
             if (i % 2 == 0 && two_different(points, i, a, b))
                 p.add("LIN/" + n + "=" + a + "," + b);
             else
                 p.add("LIN/" + n + "=" + numbers({0, i % 50 * 1.0, 100, i % 50 + 10.0}));
             lines.push_back(n);
             return true;
         }},
        {plane_words,
         [&](const std::string& n, int i) {
             p.add("PLN/" + n + "=0,0,1,-" + std::to_string(i % 20 + 1));
             planes.push_back(n);
             return true;
         }},
        {circle_words,
         [&](const std::string& n, int i) {
             if (i % 2 == 0 && !points.empty())
                 p.add("CIR/" + n + "=" + points[static_cast<std::size_t>(i) % points.size()] + "," +
                       number(5 + i % 11));
             else
                 p.add("CIR/" + n + "=" + numbers({i % 40 * 3.0, i % 30 * 4.0, 2.0 + i % 9}));
             circles.push_back(n);
             return true;
         }},
        {scalar_words,
         [&](const std::string& n, int i) {
             p.add("SCL/" + n + "=" + number(i % 100) + "*0.25+SQR(16)");
             return true;
         }},
        {matrix_words,
         [&](const std::string& n, int i) {
             std::string a, b;
             if (i % 3 == 0 && two_different(matrices, i, a, b))
                 p.add("MAT/" + n + "=" + a + "," + b);
             else if (i % 3 == 1)
                 p.add("MAT/" + n + "=TRN," + numbers({i % 10 * 1.0, i % 7 * 1.0, 0}));
             else
                 p.add("MAT/" + n + "=XYR," + number(i % 90));
             matrices.push_back(n);
             return true;
         }},
    };
    std::vector<int> schedule = {0, 1, 0, 2, 3, 4, 5, 0, 6, 2, 4, 1};
    for (int round = 0; !p.full(); ++round) {
        bool stored = false;
        // Now and then a grid pattern of 42 points and a spline of 12 points.
        if (round % 25 == 0 && p.can_store(pattern_words(42))) {
            std::string n = p.new_name();
            p.store(pattern_words(42));
            p.add("PAT/" + n + "=GRID," + numbers({round % 50 * 1.0, 0, 0, 10, 6, 90, 5, 7, -5}));
            patterns.push_back(n);
            stored = true;
        }
        if (round % 40 == 0 && !p.full() && p.can_store(spline_words(12))) {
            std::string n = p.new_name();
            p.store(spline_words(12));
            std::string s;
            for (int k = 0; k < 12; ++k)
                s += (k ? "," : "") + numbers({k * 4.0 + round % 3, std::round(8 * std::sin(k * 0.5))});
            p.add("SPL/" + n + "=" + s);
            splines.push_back(n);
            stored = true;
        }
        for (int k : schedule) {
            if (p.full())
                break;
            const Kind& kind = kinds[static_cast<std::size_t>(k)];
            if (!p.can_store(kind.words))
                continue;
            std::string n = p.new_name();
            p.store(kind.words);
            kind.write(n, serial++);
            stored = true;
        }
        // Inline points and vectors under generated names, while the canon has room: about a
        // third of it.
        for (int k = 0; k < 8 && !p.full() && p.can_generate(point_words); ++k) {
            p.generate(point_words);
            if (k % 4 == 3)
                p.add("GDL/" + numbers({0, 0, k % 8 == 3 ? 1.0 : -1.0}));
            else
                p.add("GTO/" + numbers({round % 33 * 1.0 + k, round % 17 * 1.0, -1}));
            p.records(1, 1);
            stored = true;
        }
        if (!stored)
            break;
    }
    // The canon is full: motions over its points, patterns and vectors, drilled patterns.
    for (int i = 0; p.room() > 1; ++i) {
        switch (i % 8) {
        case 0:
        case 3:
        case 5:
            p.add("GTO/" + points[static_cast<std::size_t>(i * 13) % points.size()]);
            p.records(1, 1);
            break;
        case 1:
            p.add("CYC/DRL,2,5");
            p.records(1);
            break;
        case 2:
            p.add("GTO/" + patterns[static_cast<std::size_t>(i) % patterns.size()]);
            p.records(1, 42);
            break;
        case 4:
            p.add("CCO");
            p.records(1);
            break;
        case 6:
            p.add("GDL/" + vectors[static_cast<std::size_t>(i * 7) % vectors.size()]);
            p.records(1, 1);
            break;
        default:
            p.add("PS/" + planes[static_cast<std::size_t>(i) % planes.size()]);
            break;
        }
    }
    p.add("PRT/ALL");
}

// Contouring: a rounded rectangle of 4000 by 3000 with corners of radius 1000, cut again and
// again at ten depths, lines and corner circles in turn.
void contour_program(Program& p)
{
    constexpr double cutter = 10, radius = 1000, width = 4000, height = 3000;
    p.add("PNO/ CONTOURING");
    p.add("REM/ a rounded rectangle, passes at ten depths");
    p.add("LIN/L1=" + numbers({radius, 0, width - radius, 0}));
    p.add("CIR/C1=" + numbers({width - radius, radius, radius}));
    p.add("LIN/L2=" + numbers({width, radius, width, height - radius}));
    p.add("CIR/C2=" + numbers({width - radius, height - radius, radius}));
    p.add("LIN/L3=" + numbers({width - radius, height, radius, height}));
    p.add("CIR/C3=" + numbers({radius, height - radius, radius}));
    p.add("LIN/L4=" + numbers({0, height - radius, 0, radius}));
    p.add("CIR/C4=" + numbers({radius, radius, radius}));
    p.store(4 * plane_words + 4 * circle_words);
    for (int depth = 1; depth <= 10; ++depth)
        p.add("PLN/E" + std::to_string(depth) + "=0,0,1,-" + std::to_string(depth));
    p.store(10 * plane_words);
    p.add("CUTR/" + number(cutter));
    p.add("TRG");
    p.add("PNO/ PASSES");
    p.records(2);
    // Per pass: a corner is a circle record and its chords at the point tolerance 0.001 on
    // the offset radius, a quarter turn, plus the records that its overrun may add.
    double step = chord_step(static_cast<float>(radius + cutter / 2), 0.001f);
    long corner_points = static_cast<long>(1.5707963 / step) + 2;
    long pass_records = 4 * (1 + motion_records(corner_points) + 1) + 5 + 2; // margin of one per corner
    long pass_points = 4 * corner_points + 7;
    const std::vector<std::string> pass = {
        "GRT/L1,C1", "GFW/C1,PAST,L2", "GFW/L2,C2", "GFW/C2,PAST,L3",
        "GFW/L3,C3", "GFW/C3,PAST,L4", "GFW/L4,C4", "GFW/C4,PAST,L1",
    };
    p.generate(point_words);
    for (int k = 0; p.room() >= 11; ++k) {
        p.add("FROM/" + numbers({radius / 2, -100, 10}));
        p.add("GO/L1,C4,E" + std::to_string(k % 10 + 1));
        for (const std::string& statement : pass)
            p.add(statement);
        p.add("GDL/20");
        p.records(pass_records, pass_points);
    }
}

// Arcs at fine tolerances: full circles, partial arcs both ways, cutter inside and outside.
void arcs_program(Program& p)
{
    constexpr float cutter = 4;
    struct Circle {
        const char* name;
        float x, y, r;
    };
    const Circle circles[] = {{"C1", 0, 0, 100}, {"C2", 600, 0, 250}, {"C3", 0, 500, 40}};
    p.add("PNO/ FINE ARCS");
    p.add("REM/ full circles and partial arcs, chord tolerances 0.0001 and 0.00005");
    for (const Circle& c : circles)
        p.add(std::string("CIR/") + c.name + "=" + numbers({c.x, c.y, c.r}));
    p.store(3 * circle_words);
    p.add("CUTR/" + number(cutter));
    p.generate(point_words);
    p.add("FROM/0,0,10");
    p.records(2, 1);
    struct Arc {
        int circle;
        float tolerance;
        const char* sense; // "" for none
        float from, to;    // degrees; to < -999 for a full circle
        float side;        // -1 inside, 0 on, +1 outside
    };
    const Arc arcs[] = {
        {0, 0.0001f, "CCW", 0, -1000, 0},   {1, 0.0001f, "CLW", 90, 180, 1},  {2, 0.00005f, "", 30, 300, -1},
        {0, 0.00005f, "CLW", 45, -1000, 1}, {1, 0.0001f, "CCW", 200, 20, -1}, {2, 0.0001f, "", 270, 90, 0},
    };
    for (int i = 0; !p.full(); ++i) {
        const Arc& a = arcs[i % 6];
        const Circle& c = circles[a.circle];
        std::string side = a.side < 0 ? "IN" : a.side > 0 ? "OUT" : "ON";
        std::string statement = "ARC/" + number(a.tolerance) + ",";
        if (*a.sense)
            statement += std::string(a.sense) + ",";
        statement += number(a.from) + ",";
        if (a.to > -999)
            statement += number(a.to) + ",";
        p.add(statement + side + "," + c.name);
        // The records, by the arc generator's rules: the sweep in steps of the chord angle.
        float r = c.r + a.side * cutter / 2;
        float start = a.from * 0.0174533f, end = a.to * 0.0174533f;
        if (a.to < -999)
            end = std::string(a.sense) == "CCW" ? start + 6.283185f : start - 6.283185f;
        if (std::string(a.sense) == "CLW" && start < end)
            start += 6.283185f;
        if (std::string(a.sense) == "CCW" && end < start)
            end += 6.283185f;
        long n = std::max(1L, static_cast<long>(std::fabs(end - start) / chord_step(r, a.tolerance) + 0.5));
        p.records(1 + motion_records(n + 1), n + 1);
    }
}

// Helical ramps: every side word, two circles, fine tolerances.
void helix_program(Program& p)
{
    struct Helix {
        const char* side; // "" for none
        float offset, depth, tolerance, start, ramp;
        int circle;
    };
    const float radii[] = {100, 60};
    p.add("PNO/ HELICAL RAMPS");
    p.add("REM/ ramps inside two circles with each exit");
    p.add("CIR/C1=0,0,100");
    p.add("CIR/C2=300,0,60");
    p.store(2 * circle_words);
    p.add("CUTR/8");
    p.generate(point_words);
    p.add("FROM/0,0,10");
    p.records(2, 1);
    const Helix helices[] = {
        {"IN", 4, 20, 0.0001f, 0, 2, 0},
        {"OUT", 4, 15, 0.0001f, 90, 3, 1},
        {"ON", 2, 25, 0.0002f, 180, 2, 0},
        {"", 4, 10, 0.0001f, 45, 1.5f, 1},
    };
    for (int i = 0; !p.full(); ++i) {
        const Helix& h = helices[i % 4];
        std::string statement = "HLX/";
        if (*h.side)
            statement += std::string(h.side) + ",";
        p.add(statement + numbers({h.offset, h.depth, h.tolerance, h.start, h.ramp}) + ",C" +
              std::to_string(h.circle + 1));
        // The design's counts: points per turn from the chord angle of the circle's own
        // radius, ramp points from the depth lost per step at the ramp angle.
        float r = radii[h.circle];
        float e = std::max(h.tolerance, 1.0e-4f);
        long n = 1 + static_cast<long>(6.283185f / chord_step(r, e));
        float dtheta = 6.283185f / static_cast<float>(n);
        float ro = r - h.offset;
        float beta = h.ramp / 57.29578f;
        long m = 1 + static_cast<long>(h.depth / (ro * std::sin(dtheta) * std::sin(beta) / std::cos(beta)));
        bool none = *h.side == '\0', on = std::string(h.side) == "ON";
        long exit_records = none ? 2 : on ? 0 : 1;
        p.records(3 + motion_records(m) + 1 + motion_records(n + 1) + exit_records, 1 + m + (n + 1) + (on ? 0 : 1));
    }
}

// Pockets: convex outlines of 20, 8 and 4 corners cleared at small stepovers.
void pocket_program(Program& p)
{
    p.add("PNO/ POCKETS");
    p.add("REM/ convex pockets of 20, 8 and 4 corners at small stepovers");
    struct Outline {
        int corners;
        double radius, x, y;
        std::vector<std::string> names;
    };
    std::vector<Outline> outlines = {{20, 400, 0, 0, {}}, {8, 250, 1000, 0, {}}, {4, 300, 0, 1000, {}}};
    for (Outline& o : outlines) {
        for (int k = 0; k < o.corners; ++k) {
            double angle = 6.283185307 * k / o.corners + 0.1;
            std::string n = p.new_name();
            p.store(point_words);
            p.add("PNT/" + n + "=" + numbers({o.x + o.radius * std::cos(angle), o.y + o.radius * std::sin(angle), 0}));
            o.names.push_back(n);
        }
    }
    p.add("PLN/E1=0,0,1,-12");
    p.store(plane_words);
    p.add("CUTR/8");
    p.generate(point_words);
    p.add("FROM/0,0,20");
    p.records(2, 1);
    constexpr double cutter = 8;
    for (int i = 0; !p.full(); ++i) {
        const Outline& o = outlines[static_cast<std::size_t>(i) % outlines.size()];
        double stepover = i % 2 == 0 ? 0.8 : 1.2;
        std::string statement = "POC/" + numbers({stepover, stepover, 0.3, 50, 300, 200, 1});
        statement += i % 3 == 0 ? ",E1" : "," + numbers({0, 0, 1, -5.0 - i % 10});
        for (const std::string& n : o.names)
            statement += "," + n;
        p.add(statement);
        // Loops from the boundary inward at the stepover until the middle is two stepovers
        // wide: about the inner radius over the stepover; a loop is one record.
        double inner = o.radius * std::cos(3.14159265 / o.corners) - cutter / 2;
        long loops = static_cast<long>(inner / stepover) + 3;
        p.records(loops + 4, loops * (o.corners + 1) + 1);
    }
}

// Copy statements, each repeating one small block: every copy searches the CL data file for the
// block's opening index record, so the copies cost what the searches cost.
void copy_program(Program& p)
{
    p.add("PNO/ COPIES");
    p.add("REM/ one indexed block of two moves, copied once by every copy statement");
    p.add("CUTR/8");
    p.generate(point_words);
    p.add("FROM/0,0,10");
    p.add("IDX/ON,1");
    for (const char* move : {"GTO/10,0,0", "GTO/10,10,0"}) {
        p.generate(point_words);
        p.add(move);
    }
    p.add("IDX/OFF,1");
    p.records(6, 3);
    // A copy record, then the block: its two index records and its two moves.
    while (!p.full()) {
        p.add("CPY/1,1");
        p.records(5, 2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make_program points|canon|contour|arcs|helix|pocket|copy STATEMENTS OUT.src\n";
        return 2;
    }
    const std::string kind = argv[1];
    const int statements = std::atoi(argv[2]);
    const std::map<std::string, void (*)(Program&)> kinds = {
        {"points", points_program}, {"canon", canon_program},   {"contour", contour_program}, {"arcs", arcs_program},
        {"helix", helix_program},   {"pocket", pocket_program}, {"copy", copy_program},
    };
    try {
        auto found = kinds.find(kind);
        if (found == kinds.end())
            refuse("unknown kind " + kind);
        if (statements < 40 || statements > max_statements)
            refuse("statements must be 40 to " + std::to_string(max_statements));
        Program program(statements);
        found->second(program);
        if (!program.fits()) {
            // The most statements whose CL file the sequence numbers still count.
            int low = 40, high = statements;
            while (high - low > 1) {
                int middle = (low + high) / 2;
                Program trial(middle);
                found->second(trial);
                (trial.fits() ? low : high) = middle;
            }
            refuse(kind + ": about " + std::to_string(program.cl_records()) + " CL records, more than the " +
                   std::to_string(max_cl_records) + " that 16-bit sequence numbers count; at most " +
                   std::to_string(low) + " statements of this kind fit");
        }
        std::ofstream out(argv[3]);
        if (!out)
            refuse(std::string("cannot write ") + argv[3]);
        program.finish(out);
        if (!out.flush())
            refuse(std::string("cannot write ") + argv[3]);
        std::cout << kind << " statements=" << program.statements() << " canon_words=" << program.canon_words()
                  << " generated_names=" << program.generated_names() << " cl_records~" << program.cl_records()
                  << " cl_points~" << program.cl_points() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make_program: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
