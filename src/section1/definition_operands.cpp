// Operand kinds and values of the geometry definitions, selector choice and result entries.
#include "definitions.h"

#include "error_reporter.h"
#include "geometry_kernel.h"

#include <cmath>

namespace vorl::sec1 {

// Turns statement arguments into typed geometry and puts a finished definition into the shared
// entry. An operand is fetched into a canon entry, tested by kind, then unpacked into plain arrays
// whose index 0 holds canonical value 1. Selectors decide between two candidate solutions, and
// set_result writes the outcome to geometry.entry, whose name word stays 0 until the dispatcher
// fills it.
Operand read_operand(const ArgumentReader& args, int position, CanonEntry& slot)
{
    if (!token::is_name(args.token(position)))
        return Operand::not_a_name;
    return args.entry(position, slot) ? Operand::found : Operand::unknown_name;
}

bool is_point_or_vector(const CanonEntry& entry)
{
    return entry.type() == canon_type::point || entry.type() == canon_type::vector;
}

bool is_point_like(const CanonEntry& entry) { return is_point_or_vector(entry) || entry.type() == canon_type::circle; }

bool is_line_or_plane(const CanonEntry& entry) { return entry.type() == canon_type::line; }

// The type test comes first, so four values are read and passed to the kernel only for a line or
// plane entry.
bool is_line(const CanonEntry& entry)
{
    return is_line_or_plane(entry) && kernel::line_test(entry.type(), std::span<const Real>(line_of(entry)));
}

Vec3 first_three(const CanonEntry& entry) { return {entry.value(1), entry.value(2), entry.value(3)}; }

LineData line_of(const CanonEntry& entry) { return {entry.value(1), entry.value(2), entry.value(3), entry.value(4)}; }

CircleData circle_of(const CanonEntry& entry)
{
    CircleData circle{};
    for (int k = 0; k < 7; ++k)
        circle[static_cast<std::size_t>(k)] = entry.value(k + 1);
    return circle;
}

Vec3 normal_of(const LineData& line) { return {line[0], line[1], line[2]}; }

Vec3 centre_of(const CircleData& circle) { return {circle[0], circle[1], circle[2]}; }

bool read_selector(const ArgumentReader& args, int position, Selector& selector)
{
    int axis = 0;
    Real sign = 0.0f;
    if (!axis_selector(args.token(position), axis, sign))
        return false;
    // Axis 1 to 3 becomes index 0 to 2; on failure the caller's selector keeps its old contents.
    selector.index = axis - 1;
    selector.sign = sign;
    return true;
}

// Returns a reference to one of its arguments, so both must outlive the result. With index 0 and
// sign -1, x values 2 and 5 score -2 and -5, so the first wins.
const Vec3& prefer(const Selector& selector, const Vec3& first, const Vec3& second)
{
    return selector.score(first) > selector.score(second) ? first : second;
}

bool set_result(GeometryContext& geometry, Word type, std::span<const Real> values, const Message& message)
{
    // All values are tested before any is written, so a failure leaves the entry untouched.
    for (Real v : values)
        if (!std::isfinite(v))
            return geometry.errors.fail_with(message);
    geometry.entry.set_header(0, type);
    for (std::size_t k = 0; k < values.size(); ++k)
        geometry.entry.set_value(static_cast<int>(k) + 1, values[k]);
    return true;
}

bool operand_of_kind(GeometryContext& geometry, const ArgumentReader& args, int position, CanonEntry& slot,
                     bool (*kind)(const CanonEntry&), const Message& message)
{
    switch (read_operand(args, position, slot)) {
    case Operand::unknown_name:
        return false;
    case Operand::not_a_name:
        return geometry.errors.fail_with(message);
    case Operand::found:
        break;
    }
    return kind(slot) || geometry.errors.fail_with(message);
}

} // namespace vorl::sec1
