// vorl: one command from a part program (or a drawing) to its CL data, and on to G-code and a picture.
#include "command_line.h"
#include "option_parser.h"
#include "options.h"
#include "platform.h"
#include "prepare_run.h"
#include "run_lock.h"
#include "run_stages.h"
#include "stage_runner.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl;
    using namespace vorl::driver;
    cli::answer_help_or_version(argc, argv, "vorl", usage_text);
    const ParsedOptions parsed = parse_options(cli::arguments_of(argc, argv));
    if (!parsed.options) {
        cli::report_usage_error(std::cerr, "vorl", parsed.problem);
        return cli::usage_status;
    }
    const Options& options = *parsed.options;
    if (options.help || options.version) {
        std::cout << (options.help ? std::string(usage_text) : cli::version_line("vorl") + "\n");
        return 0;
    }
    std::string problem;
    const auto run = prepare_run(options, platform::program_directory(), platform::search_path(), problem);
    RunLock lock;
    // The test of run comes first: without a run there is no output path to lock, and problem is
    // then what prepare_run left in it. Either failure leaves by the same message and status 1.
    if (!run || !lock.take(run->output_path, run->plan.names.stem, problem)) {
        std::cerr << "vorl: " << problem << '\n';
        return 1;
    }
    int status = 0;
    {
        SignalsPassedOn signals;
        status = run_stages(*run, options, std::cout, std::cerr);
    }
    // Released by hand, not left to the destructor: a process ended by a signal runs no
    // destructors, so the lock has to go before that call.
    lock.release();
    if (const int signal = interrupting_signal())
        end_by_signal(signal);
    // Console output that could not be written turns even a 0 or a 2 from the stages into 1.
    return platform::console_written() ? status : 1;
}
