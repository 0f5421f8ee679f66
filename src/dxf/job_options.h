// The job's own options on vorldxf's command line, and the checks of a job's command line.
#pragma once

#include "options.h"

#include <string>

namespace vorl::dxf {

// One of --top, --step, --plunge-feed, --drill-max, --drill-depth, --peck, --drill-tools: empty
// when the value is sound, else the message.
std::string job_option_value(const std::string& name, const std::string& value, JobOptions& job);

// The job's options completed from the profile's (--cutter, --depth, --feed, --clearance,
// --direction) and checked together.
CommandLine job_command_line(CommandLine line, bool have_cutter);

} // namespace vorl::dxf
