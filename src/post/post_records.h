// What the post-processor, text and control records become: the routines the dialect tables name.
#pragma once

#include "cl_record.h"
#include "cutter_table.h"

#include <optional>

#include <string>
#include <string_view>

namespace vorl::post {

struct Post;

void post_title(Post& post, const cl::ClRecord& record);                // PNO: (TITLE: text)
void post_remark(Post& post, const cl::ClRecord& record);               // PPR: (PPR: text)
void post_insert(Post& post, const cl::ClRecord& record);               // INS
void post_feed(Post& post, const cl::ClRecord& record);                 // FED and the pocket feed
void post_spindle(Post& post, const cl::ClRecord& record);              // SPN
void post_coolant(Post& post, const cl::ClRecord& record);              // CLN
void post_tool_change(Post& post, const cl::ClRecord& record);          // LTL: T n M6
void post_tool_change_by_pause(Post& post, const cl::ClRecord& record); // LTL: M0 and a comment
void post_tool_select(Post& post, const cl::ClRecord& record);          // TNO: T n
void post_length_offset(Post& post, const cl::ClRecord& record);        // TLO, OFST: G43 H n
void post_as_comment(Post& post, const cl::ClRecord& record);           // a comment, no warning
void post_dwell(Post& post, const cl::ClRecord& record);                // DWL, DLY: G4 P t
void post_stop(Post& post, const cl::ClRecord& record);                 // STP: M0
void post_optional_stop(Post& post, const cl::ClRecord& record);        // OPS: M1
void post_end(Post& post, const cl::ClRecord& record);                  // END, the end record
void post_rapid(Post& post, const cl::ClRecord& record);                // RPD, the helix's mark
void post_nothing(Post& post, const cl::ClRecord& record);              // TRA, CPY, IDX, PLT, VCR
void post_unmapped(Post& post, const cl::ClRecord& record);             // a comment and a warning

// At a motion: the CUTR in force there is the cutter of the tool named last (when none has
// moved since) and, at the first motion, of the program.
void take_cutter(Post& post);
// "D10 R0.5" in the program's decimals; "D not known" without a cutter.
std::string cutter_text(Post& post, const std::optional<CutterChange>& cutter);
// Turns the spindle again before the first motion after a tool change that stopped it.
void resume_spindle(Post& post);
// Writes the units and modal words once, before the first machine word.
void write_preamble(Post& post);
// The statement's text of a text record (PNO, PPR, INS): its bytes after the word and "/",
// trimmed, line ends made blanks.
std::string record_text(const cl::ClRecord& record);
// The record's major word: "DWL", "CRC"; "WORD n" for one the vocabulary does not name.
std::string record_word(const Post& post, const cl::ClRecord& record);
// The record as its statement would read: "CRC/OFF", "SEQ/10,10".
std::string statement_text(const Post& post, const cl::ClRecord& record);

} // namespace vorl::post
