// The words of the regions file for each kind of region.
#include "region_kind.h"

namespace vorl {

namespace {

// The reverse lookup tries only the kinds listed here, so a new enumerator must be added both to
// this array and to the switch below, or its word is not recognised.
constexpr RegionKind every_kind[] = {RegionKind::outline, RegionKind::cutout, RegionKind::hole,
                                     RegionKind::pocket,  RegionKind::island, RegionKind::tab};

} // namespace

const char* region_kind_word(RegionKind kind)
{
    switch (kind) {
    case RegionKind::outline: return "OUTLINE";
    case RegionKind::cutout: return "CUTOUT";
    case RegionKind::hole: return "HOLE";
    case RegionKind::pocket: return "POCKET";
    case RegionKind::island: return "ISLAND";
    case RegionKind::tab: return "TAB";
    }
    // Reached only when kind holds a value outside the named enumerators, such as one made by a
    // cast.
    return "";
}

std::optional<RegionKind> region_kind_of(const std::string& word)
{
    // The comparison is exact and case-sensitive: "HOLE" matches on the third pass, while "hole"
    // matches nothing and gives nullopt.
    for (RegionKind k : every_kind)
        if (word == region_kind_word(k))
            return k;
    return std::nullopt;
}

} // namespace vorl
