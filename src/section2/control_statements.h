// The statements Section 2 turns into CL records of their own: TRA, IDX and PLT.
#pragma once

namespace vorl::sec2 {

struct Section2;

// Each takes the statement in run.statement and answers whether it handled it.

// TRA/matrix, TRA/ON, TRA/OFF: a type 1 record (subtype 9) and the output transformation.
// Always true.
bool tra_statement(Section2& run);

// IDX/ON, n and IDX/OFF, n: a type 1 record (subtype 11) marking an indexed block. Always true.
bool idx_statement(Section2& run);

// PLT/matrix: a type 2 record (subtype 61) of the plot matrix. False for any other form, and
// after "PLT/ MATRIX ERROR ", so that the statement becomes a post-processor record.
bool plt_statement(Section2& run);

// Offers the statement to the transformation, copy and index statements (TRA, CPY, IDX) by its
// major word; false when it is none of them.
bool dispatch_control(Section2& run);

} // namespace vorl::sec2
