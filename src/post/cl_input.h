// Reading the CL data file and grouping its records: a motion with its continuations and the
// circle before it, or one record of any other kind.
#pragma once

#include "cl_record.h"
#include "problem.h"
#include "record_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorl::post {

using Point = std::array<double, 3>;

struct Circle {
    Point centre{};
    Point axis{};
    double radius = 0.0;
};

enum class ItemKind {
    motion, // a FROM or GTO record with its continuations
    record, // any other record: post-processor, text, control, a circle not followed by motion
    end,    // the end record
};

struct Item {
    ItemKind kind = ItemKind::record;
    int isn = 0;
    // motion
    bool from = false;            // FROM: positioning only
    std::optional<Circle> circle; // the circle record just before the motion
    std::vector<Point> points;
    // record
    cl::ClRecord record;
};

// The reader keeps one record of look-ahead, to join continuations to their motion.
class ClInput {
public:
    // False, with problem() set, when the file cannot be opened.
    bool open(const std::string& path);

    // The next item; false at the end of the data or on a failure (problem() then says what,
    // naming the file and the record). After the end record nothing more is read.
    bool next(Item& item);

    const Problem& problem() const { return problem_; }

private:
    bool read(cl::ClRecord& area);
    bool check(const cl::ClRecord& area);
    bool fail(const std::string& why);

    std::string path_;
    RecordReader file_;
    cl::ClRecord pending_;
    bool have_pending_ = false;
    bool ended_ = false;
    int records_ = 0; // records read so far
    Problem problem_;
};

} // namespace vorl::post
