// The text of `vorlxrf --help`.
#pragma once

#include <string_view>

namespace vorl::xref {

// Supplies the help text that main hands to answer_help_or_version before the options are parsed.
// The extensions and exit statuses it states are plain text, so a change to them in options.cpp or
// run_xref has to be repeated here.
inline constexpr std::string_view usage_text =
    "Usage: vorlxrf [-n] [-o outfile] infiles\n"
    "Writes a paged, numbered listing of the part program sources infiles, each followed by the\n"
    "cross reference of the names it uses, to one listing file.\n"
    "\n"
    "  -n           narrow listing for 80 columns (tabs expanded, long lines wrapped)\n"
    "  -o outfile   the listing file (\".x\" is added to a name without extension); default: the\n"
    "               first input file's name with the extension \".x\"\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n"
    "\n"
    "An input name without extension gets \".c\". Exit status: 0 after a listing, 1 when a file\n"
    "cannot be opened or the options are wrong.\n";

} // namespace vorl::xref
