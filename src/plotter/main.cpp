// ORBISCO: draws the tool path of a CL data file; `ORBISCO file.CLF [/options]`.
#include "command_line.h"
#include "keyboard.h"
#include "platform.h"
#include "plotter.h"
#include "usage.h"
#include "video_kit.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl;
    cli::answer_help_or_version(argc, argv, "ORBISCO", plot::usage_text);
    // Unbuffered, so the file-name prompt reads no further than its line and the keys that
    // follow reach the keyboard.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // On Linux a path may begin with "/": the first argument is always the CL data file.
    const std::string cl_file_name = platform::file_name_argument(argc, argv, 2);
    std::vector<std::string> options;
    for (int i = 2; i < argc; ++i)
        options.emplace_back(argv[i]);

    std::unique_ptr<plot::Surface> surface = plot::make_surface();
    plot::Keyboard keys = plot::Keyboard::standard_input(std::cout);
    if (surface->has_window())
        keys.attach_window(surface.get());
    plot::Plotter plotter(*surface, keys, std::cout);
    plot::run_orbisco(plotter, cl_file_name, options);
}
