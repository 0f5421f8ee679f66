// The spline forms of the point and line definitions: the n-th intercept of a spline with a line
// or circle, and the point of a spline nearest to a given point.
#include "matrix_pattern_spline.h"

#include "spline_search.h"

#include <algorithm>

namespace vorl::sec1 {

namespace {

// Intercept numbers beyond this are all the same: no spline has that many crossings.
constexpr Real largest_intercept = 30000.0f;

} // namespace

bool spline_intercept_point(GeometryContext& geometry, Statement& statement, int position, Vec3& point, int& next)
{
    ArgumentReader args = geometry.reader(statement);
    Real n = 0.0f;
    if (!args.value(position, n))
        return geometry.errors.fail_with(msg::point_definition_error);
    if (!args.comma(position + 1) || !args.comma(position + 3))
        return false;
    if (n < 1.0f)
        return geometry.errors.fail_with(msg::point_number_out_of_range);
    CanonEntry element, spline;
    if (!args.entry(position + 2, element) || !args.entry(position + 4, spline))
        return geometry.errors.fail_with(msg::element_not_in_canon);
    const bool line_or_circle = element.type() == canon_type::line || element.type() == canon_type::circle;
    if (!line_or_circle || spline.type() != canon_type::spline_reference)
        return geometry.errors.fail_with(msg::wrong_canon_element);

    kernel::SplineCursor cursor;
    kernel::SplinePoint found;
    const int wanted = static_cast<int>(std::min(n, largest_intercept));
    switch (kernel::spline_intercept(geometry.canon, cursor, element, spline, wanted, found)) {
    case kernel::InterceptResult::found:
        point = found.point;
        next = position + 5;
        return true;
    case kernel::InterceptResult::wrong_element: // a reference chain that ends in no spline
        return geometry.errors.fail_with(msg::wrong_canon_element);
    case kernel::InterceptResult::not_found:
        break;
    }
    return geometry.errors.fail_with(msg::spline_intercept_failed);
}

bool spline_nearest_point(GeometryContext& geometry, const CanonEntry& spline, const Vec3& p, Vec3& nearest)
{
    int index = 0;
    Real offset = 0.0f;
    kernel::SplineCursor cursor;
    kernel::SplinePoint found;
    if (!kernel::spline_reference_of(spline, index, offset) ||
        !kernel::spline_nearest_point(geometry.canon, cursor, index, offset, p, found))
        return false;
    nearest = found.point;
    return true;
}

} // namespace vorl::sec1
