// vorlsec2: executes the statement records of a .PRO with its .CAN and writes the CL data (.CLF).
#include "section2.h"
#include "usage.h"

#include "clock.h"
#include "command_line.h"
#include "console_format.h"
#include "file_names.h"
#include "platform.h"

#include <iostream>
#include <memory>
#include <string>

using namespace vorl;

namespace {

constexpr int program_data_unit = 2; // the unit the file-name prompt shows

void print_banner()
{
    std::string rule = fmt::blanks(20) + std::string(40, '=');
    std::cout << rule << '\n'
              << fmt::blanks(31) << "V O R L   Section 2\n"
              << fmt::blanks(28) << "Version 3,  Modification 05\n"
              << '\n'
              << rule << '\n'
              << '\n'
              << fmt::blanks(28) << "Date:" << clock::date_string() << '\n';
}

void print_times(const clock::TimeOfDay& start, const clock::TimeOfDay& end)
{
    std::cout << '\n'
              << " Started: " << clock::format_time(start) << '\n'
              << " Ended:   " << clock::format_time(end) << '\n'
              << fmt::blanks(10) << std::string(11, '-') << '\n'
              << " Elapsed: " << clock::format_time(clock::elapsed(start, end)) << '\n'
              << '\n';
}

[[noreturn]] void fail_open(const char* message)
{
    std::cout << fmt::blanks(20) << message << '\n';
    platform::end_program(1);
}

// The canon must exist (a part program without geometry leaves none); a damaged one is
// reported and the run goes on with an empty canon, so every name is then unknown.
void load_canon(sec2::Section2& run, const std::string& can_name)
{
    RecordReader probe;
    if (!probe.open(can_name))
        fail_open("**** UNABLE TO OPEN CANON DATA FILE ****");
    probe.close();
    std::string problem;
    if (!run.canon.load_canon_file(can_name, problem))
        run.errors.report_error(Message(problem));
}

} // namespace

int main(int argc, char** argv)
{
    cli::answer_help_or_version(argc, argv, "vorlsec2", sec2::usage_text);
    platform::buffer_console_output();
    auto run = std::make_unique<sec2::Section2>();

    std::string pro_name = platform::file_name_argument(argc, argv, program_data_unit);
    if (!run->program_data.open(pro_name))
        fail_open("*** UNABLE TO OPEN PROGRAM DATA FILE ***");
    print_banner();
    std::string clf_name = derive_name(pro_name, "CLF");
    std::string can_name = derive_name(pro_name, "CAN");

    load_canon(*run, can_name);
    // "Y.CLF" derives its own name for the CL data; a link may make the canon that file too.
    const std::string inputs[] = {pro_name, can_name};
    if (const std::string input = input_replaced_by(clf_name, inputs); !input.empty()) {
        std::cout << fmt::blanks(20) << replaced_input_message(clf_name, input) << '\n';
        platform::end_program(1);
    }
    if (!run->cl_file.open(clf_name, OpenMode::create))
        fail_open("***** UNABLE TO OPEN CL  DATA FILE *****");
    std::cout << fmt::blanks(20) << "CL Data File: " << name_field(clf_name) << '\n' << '\n';
    clock::TimeOfDay start = clock::current_time();

    switch (load_vocabulary(run->vocabulary)) {
    case VocabularyLoad::loaded:
        break;
    case VocabularyLoad::not_found:
        platform::end_program(1);
    case VocabularyLoad::malformed:
        run->hold_pause("WORDS");
        platform::end_program(1);
    }
    sec2::initialise_run(*run);

    sec2::process_records(*run);
    int status = run->cl.failed ? 1 : 0;
    if (!run->cl_file.close()) {
        std::cout << fmt::blanks(20) << "**** CL DATA FILE NOT CLOSED: DATA MAY BE LOST ****\n";
        status = 1;
    }
    print_times(start, clock::current_time());
    platform::end_program(status);
}
