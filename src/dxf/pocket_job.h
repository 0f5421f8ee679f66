// A pocket of the job: its wall and islands cleared in passes, by POC where the language's own
// pocket fits, by offset loops otherwise.
#pragma once

#include "job.h"
#include "job_chains.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct PocketPlan {
    std::vector<Statement> statements; // from the REM line to the retract at the travel height
    std::string fault;
    Vec2 end; // where the tool stands at the travel height
};

// The pocket inside `wall` round `islands`, the tool already loaded, `travel` the height of
// every move in the air; `what` heads its REM lines.
PocketPlan plan_pocket(const Geometry& g, const NestedChain& wall, const std::vector<const NestedChain*>& islands,
                       const JobOptions& o, double travel, const std::string& what, NameBook& names);

} // namespace vorl::dxf
