// The kinds of region a job cuts, as the regions file names them.
#pragma once

#include <optional>
#include <string>

namespace vorl {

enum class RegionKind { outline, cutout, hole, pocket, island, tab };

// "OUTLINE", "CUTOUT", "HOLE", "POCKET", "ISLAND", "TAB".
const char* region_kind_word(RegionKind kind);
std::optional<RegionKind> region_kind_of(const std::string& word);

} // namespace vorl
