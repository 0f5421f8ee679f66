// The statements that only change the motion state: CUTR, PS, IDV, IDP and THK.
#pragma once

namespace vorl::sec2 {

struct Section2;

// Each takes the statement in run.statement, reports its own message on failure and always
// answers true.

// CUTR/d [, r [, h]]: the cutter; "IMPROPER CUTTER DEFINITION" leaves it unchanged.
bool cutr_statement(Section2& run);
// PS/plane: the part surface; "PART SURFACE ERROR" leaves it unchanged.
bool ps_statement(Section2& run);
// IDV/v and IDP/p (a name or three numbers): the direction of travel, toward v from the origin
// or toward p from the tool position.
bool idv_statement(Section2& run);
bool idp_statement(Section2& run);
// THK/p [, d [, c]]: stock on part, drive and check surfaces; "THK/ SYNTAX ERROR " keeps the
// values stored before the failure.
bool thk_statement(Section2& run);

} // namespace vorl::sec2
