// The platform layer: program directory, the file-name prompt, pauses, command lines, exit.
#pragma once

#include <string>
#include <string_view>

namespace vorl::platform {

// Directory of the running program (from /proc/self/exe), ending in "/"; empty if unknown.
std::string program_directory();

// The file name from the command line (first argument, outer blanks dropped) or, when there is
// none, from the prompt "File name missing or blank - please enter file name" / "UNIT <unit>? ".
// An empty answer asks again; at end of input the program ends with status 1.
std::string file_name_argument(int argc, char** argv, int unit);

// A console pause: the text on a line of its own, then one reply line. With trailing blanks and
// tabs dropped, a reply of two or more characters is run by /bin/sh. End of input goes on as if
// Enter was typed.
void pause_for_reply(std::string_view text);

// Listings run to millions of lines: when the console is a file or a pipe, its output goes out
// in large blocks; a terminal keeps its own buffering. Called before anything is printed. Every
// pause and prompt flushes first, so what was printed shows before the program waits.
void buffer_console_output();

// Runs an operator's command line through /bin/sh; returns its exit status.
int run_command_line(const std::string& command);

// Flushes the console. False, with a line on standard error, when what was printed could not
// all be written (a console sent to a full disk): the listing is the run's report, so the run
// then ends with status 1.
bool console_written();

// Ends the process: prints "Return code <status>" and exits with that status (1 when the
// console could not be written).
[[noreturn]] void end_program(int status);

// The search path, $PATH as it stands (callers split it at ":").
std::string search_path();

} // namespace vorl::platform
