// Reading a DXF drawing into world-coordinate entities: blocks expanded, layers resolved.
#pragma once

#include "drawing.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::drawing {

// layer: keep only entities on this layer (after the block rule), or all when empty. The fault
// of the result says why a drawing could not be read.
Drawing read_drawing(const std::string& path, const std::string& layer);

// The library reads each line into 1024 characters and hangs on a longer one: no line it is
// given is longer than this.
constexpr std::size_t longest_library_line = 1000;
// A z this small is on the XY plane.
constexpr double flat_z = 1.0e-6;

// Where each group of code 0 (an entity, a table entry, a section) stands in the checked text:
// its value line from `begin` up to `end`, after the line feed, and the line of its group code.
struct GroupMark {
    std::size_t begin = 0, end = 0, line = 0;
    bool elevated = false; // a POLYLINE whose elevation lies off the XY plane
};

struct DrawingText {
    std::vector<GroupMark> marks;
    std::vector<std::string> warnings;
};

// The check of a part of the text as it is read, so that a file of binary data ends at its
// first part: a binary drawing (first: the part the file begins with), a NUL. Empty when sound.
std::string check_text_part(std::string_view part, bool first);

// The structure check that runs before the text reaches the DXF library: a binary drawing, a
// file that is not group codes and values, numbers that are not decimal numbers, names too long,
// counts that do not match. Text the import ignores is cut to what the library can read and
// anything after EOF is dropped, in place. Empty when sound.
std::string check_structure(std::string& text, DrawingText& out);

} // namespace vorl::drawing
