// A job too big for one part program as several, run in turn: its holes, pockets and profiles
// gathered in the job's order while one program holds them, each program whole with the
// geometry its statements use.
#pragma once

#include "canon_capacity.h"
#include "geometry.h"

#include <string>
#include <vector>

namespace vorl::dxf {

// What one part program may hold.
struct PartLimits {
    long words = canon_room();
    long statements = most_statements;
};

// The units that begin a new part program (after the first, which begins at unit 0), or why the
// job cannot be cut: a unit that does not fit a program of its own.
struct JobSplit {
    std::vector<std::size_t> part_starts;
    std::string fault;
};

// `job` and `units` as plan_job gives them; `geometry` the drawing's statements, of which each
// part takes what its units use.
JobSplit split_job(const std::vector<Statement>& geometry, const std::vector<Statement>& job,
                   const std::vector<std::size_t>& units, const PartLimits& limits = {});

// The geometry statements that `statements` use, with the definitions those use in turn and the
// REM line that names each entity, in the drawing's order.
std::vector<Statement> geometry_used(const std::vector<Statement>& geometry, const std::vector<Statement>& statements);

// "dir/PLATE-2.src" for part 2 of "dir/PLATE.src": the part's number after the name, before its
// first dot.
std::string part_file_name(const std::string& output, std::size_t part);

} // namespace vorl::dxf
