// The text of `vorlsec2 --help`.
#pragma once

#include <string_view>

namespace vorl::sec2 {

// Holds the whole help text as a single view over adjacent literals, which the compiler joins
// without adding anything, so each line carries its own \n; being inline, the constant can be
// included from several source files without a duplicate definition.
inline constexpr std::string_view usage_text =
    "Usage: vorlsec2 PART.PRO\n"
    "Executes the statement records of the program data file PART.PRO with the canon data file\n"
    "PART.CAN beside it (both written by vorlsec1), computes the tool path and writes the CL\n"
    "data file PART.CLF beside them, listing every CL record on the console.\n"
    "Without PART.PRO the name is asked for on the console.\n"
    "\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n"
    "\n"
    "The vocabulary VORL.TBL is looked for as vorlsec1 looks for it. Errors are listed where\n"
    "they are found and counted at the end. Exit status: 0 after a run, 1 when a file cannot\n"
    "be opened or written.\n";

} // namespace vorl::sec2
