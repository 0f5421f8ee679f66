// Output file names derived from an input name, and the 32-column name field of the listings.
#pragma once

#include <string>
#include <string_view>

namespace vorl {

// In the file-name part (after the last "/"), the three characters after the first "." become
// the extension ("PART.SOURCE" gives "PART.PRORCE"); a name without "." gets "." and the
// extension appended.
std::string derive_name(std::string_view name, std::string_view extension);

// A name as the listings show it: blank-padded to 32 columns, longer names in full.
std::string name_field(std::string_view name);

} // namespace vorl
