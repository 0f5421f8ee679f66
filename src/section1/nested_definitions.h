// Geometry given in place in motion statements, defined under generated names a0, a1, ...
#pragma once

#include "geometry_dispatch.h"
#include "statement.h"

namespace vorl::sec1 {

class ProgramDataFile;

struct NestedDefinitions {
    static constexpr int first_name = 57600; // the name a0
    static constexpr int last_name = 65279;  // letter code 126, number 255: 7680 names a run
    int next_name = first_name;
};

// Defines the geometry whose arguments begin at position under the next generated name (or the
// name the arguments give); the arguments are then replaced by the name and the line feed.
bool define_nested(Statement& statement, Token major, int& position, GeometryContext& geometry,
                   NestedDefinitions& names);

// Motion statements with in-place geometry: defines it and writes the statement's record.
// True when the record has been written here.
bool expand_nested_definitions(Statement& statement, GeometryContext& geometry, NestedDefinitions& names,
                               ProgramDataFile& program_data, int isn);

} // namespace vorl::sec1
