// vorlsec1: lists, checks and evaluates a part program into its .PRO and .CAN files.
#include "section1.h"
#include "usage.h"

#include "clock.h"
#include "command_line.h"
#include "console_format.h"
#include "file_names.h"
#include "platform.h"
#include "vocabulary.h"

#include <iostream>
#include <memory>

using namespace vorl;

namespace {

void print_banner()
{
    // Twenty blanks and forty signs centre the rule on an 80-column line; the indents of the title
    // lines follow from their lengths, such as 31 blanks before 19 characters.
    std::string rule = fmt::blanks(20) + std::string(40, '=');
    std::cout << rule << '\n'
              << fmt::blanks(31) << "V O R L   Section 1\n"
              << fmt::blanks(32) << "Version 3, Mod 05\n"
              << '\n'
              << rule << '\n'
              << '\n'
              << fmt::blanks(27) << "Date:" << clock::date_string() << '\n';
}

// Called once the .CAN file is written; a run that ends earlier, even one that merely has no canon
// entries, prints no times.
void print_times(const clock::TimeOfDay& start, const clock::TimeOfDay& end)
{
    std::cout << " Started: " << clock::format_time(start) << '\n'
              << " Ended:   " << clock::format_time(end) << '\n'
              << fmt::blanks(10) << std::string(11, '-') << '\n'
              << " Elapsed: " << clock::format_time(clock::elapsed(start, end)) << '\n'
              << '\n';
}

} // namespace

// The code relies on end_program not returning: the failure branches have nothing after it to stop
// control from running on.
int main(int argc, char** argv)
{
    cli::answer_help_or_version(argc, argv, "vorlsec1", sec1::usage_text);
    platform::buffer_console_output();
    print_banner();
    auto run = std::make_unique<sec1::Section1>();

    std::string source_name = platform::file_name_argument(argc, argv, 2);
    if (!run->sources[1].open(source_name)) {
        std::cout << fmt::blanks(20) << "****** UNABLE TO OPEN SOURCE FILE ******\n"
                  << fmt::blanks(20) << source_name << '\n';
        platform::end_program(1);
    }
    std::string pro_name = derive_name(source_name, "PRO");
    std::string can_name = derive_name(source_name, "CAN");
    std::cout << fmt::blanks(20) << "Source File: " << name_field(source_name) << '\n' << '\n';

    // "X.PRO", "X.PRO.src" and "X.CAN" derive an output name that is the source itself.
    for (const std::string& output : {pro_name, can_name}) {
        // Tested before the .PRO file is opened, while the source is still untouched. The .CAN
        // name is tested here too, although that file is written last, so a clash stops the run
        // before any statement is processed.
        if (same_file(output, source_name)) {
            std::cout << fmt::blanks(20) << replaced_input_message(output, source_name) << '\n';
            platform::end_program(1);
        }
    }
    if (!run->program_data.open(pro_name)) {
        std::cout << fmt::blanks(20) << "*** UNABLE TO OPEN PROGRAM DATA FILE ***\n";
        platform::end_program(1);
    }
    clock::TimeOfDay start = clock::current_time();

    switch (load_vocabulary(run->vocabulary)) {
    case VocabularyLoad::loaded:
        sec1::process_statements(*run);
        break;
    // There is no break here; if end_program returned, control would run on into the malformed
    // case.
    case VocabularyLoad::not_found:
        platform::end_program(1);
    case VocabularyLoad::malformed:
        // No statement is read: the run ends as a source that ends without FIN.
        platform::pause_for_reply("WORDS");
        // The run then goes on to the same closing steps as a full one, so a malformed vocabulary
        // does not in itself make the status 1 here.
        sec1::end_statements(*run, false);
        break;
    }
    run->program_data.close();

    // Asked after the close, so that a failure in closing can still count. The status is kept
    // rather than acted on: a failed .PRO file does not prevent the .CAN file from being written,
    // but the run still ends with 1.
    int status = run->program_data.failed() ? 1 : 0;
    // Without entries no .CAN file is written, and the status depends on the .PRO file alone.
    if (!run->canon.has_entries())
        platform::end_program(status);
    switch (run->canon.write_canon_file(can_name)) {
    case Canon::FileWrite::written:
        break;
    case Canon::FileWrite::not_opened:
        std::cout << fmt::blanks(20) << "**** UNABLE TO OPEN CANON DATA FILE ****\n";
        platform::end_program(1);
    case Canon::FileWrite::not_written:
        std::cout << fmt::blanks(20) << "*** UNABLE TO WRITE CANON DATA FILE ***\n";
        platform::end_program(1);
    }
    print_times(start, clock::current_time());
    platform::end_program(status);
}
