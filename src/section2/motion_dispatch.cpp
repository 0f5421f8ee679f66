// The handler table of the motion statements and the dispatcher that looks it up.
#include "motion_dispatch.h"

#include "arc_motion.h"
#include "ball_mill.h"
#include "contouring.h"
#include "helix_motion.h"
#include "motion_state.h"
#include "pocket.h"
#include "point_motion.h"
#include "section2.h"
#include "vocab_codes.h"

#include <array>

namespace vorl::sec2 {

namespace {

// A statement family of its own adds its rows here. A major word without a row is no motion
// statement to Section 2: the driver turns it into a post-processor record.
constexpr std::array handler_table{
    MotionHandlerEntry{code::gto, gto_statement},
    MotionHandlerEntry{code::from, from_statement},
    MotionHandlerEntry{code::gdl, gdl_statement},
    MotionHandlerEntry{code::cutr, cutr_statement},
    MotionHandlerEntry{code::ps, ps_statement},
    MotionHandlerEntry{code::idv, idv_statement},
    MotionHandlerEntry{code::idp, idp_statement},
    MotionHandlerEntry{code::thk, thk_statement},
    MotionHandlerEntry{code::poc, poc_statement},
    MotionHandlerEntry{code::bmill, bmill_statement},
    MotionHandlerEntry{code::go, go_statement},
    MotionHandlerEntry{code::glf, contouring_statement},
    MotionHandlerEntry{code::grt, contouring_statement},
    MotionHandlerEntry{code::gfw, contouring_statement},
    MotionHandlerEntry{code::gbk, contouring_statement},
    MotionHandlerEntry{code::tlf, contouring_mode_statement},
    MotionHandlerEntry{code::trg, contouring_mode_statement},
    MotionHandlerEntry{code::ton, contouring_mode_statement},
    MotionHandlerEntry{code::arc, arc_statement},
    MotionHandlerEntry{code::hlx, hlx_statement},
};

} // namespace

std::span<const MotionHandlerEntry> motion_handlers() { return handler_table; }

bool dispatch_motion(Section2& run)
{
    Token major = run.statement.tokens[1];
    for (const MotionHandlerEntry& entry : handler_table)
        if (entry.major == major)
            return entry.handler(run);
    return false;
}

} // namespace vorl::sec2
