// The motion dispatcher: hands a statement record to the handler of its major word.
#pragma once

#include "types.h"

#include <span>

namespace vorl::sec2 {

struct Section2;

// A handler takes the statement in run.statement and answers whether it took it: true also
// after reporting an error, so that the statement is done; false lets the driver pass it on as
// a post-processor record.
using MotionHandler = bool (*)(Section2& run);

struct MotionHandlerEntry {
    Token major;
    MotionHandler handler;
};

// Every handler of the table, in no particular order; each major word appears once.
std::span<const MotionHandlerEntry> motion_handlers();

// The handler of the statement's major word; false, untouched, when the table has none for it.
bool dispatch_motion(Section2& run);

} // namespace vorl::sec2
