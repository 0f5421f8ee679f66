// The text of `vorlsec1 --help`.
#pragma once

#include <string_view>

namespace vorl::sec1 {

// Keeps the whole help screen as one constant: adjacent literals join without a separator, so each
// line needs its own \n or it would run into the next. The text already ends in a line feed, and
// the view refers to static storage, so it stays valid for the whole run.
inline constexpr std::string_view usage_text =
    "Usage: vorlsec1 SOURCE\n"
    "Lists, checks and evaluates the part program SOURCE and the files it includes with GET.\n"
    "Writes beside SOURCE the program data file and the canon data file: PART.PRO and PART.CAN\n"
    "for PART.src (the three characters after the first \".\" of the name are replaced).\n"
    "Without SOURCE the name is asked for on the console.\n"
    "\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n"
    "\n"
    "The vocabulary VORL.TBL is looked for in the current folder, beside the program, in\n"
    "../share/vorl beside the program and along $PATH. Errors are listed where they are found\n"
    "and counted at the end; they never stop the run. Exit status: 0 after a run, 1 when a\n"
    "file cannot be opened or written.\n";

} // namespace vorl::sec1
