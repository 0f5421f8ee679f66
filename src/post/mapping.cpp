// The routine tables: what each CL record becomes for LinuxCNC and for GRBL 1.1.
#include "mapping.h"

#include "cycles.h"
#include "dialects.h"
#include "post_records.h"
#include "vocab_codes.h"

#include <array>

namespace vorl::post {

namespace {

// What every dialect maps alike.
constexpr std::array<MappingRow, 18> common_rows{{
    {code::tra, post_nothing, "nothing (the points already include it)"},
    {code::copy, post_nothing, "nothing (the copies follow as CL records)"},
    {code::idx, post_nothing, "nothing"},
    {code::plt, post_nothing, "nothing (plotter only)"},
    {code::display_mode, post_nothing, "nothing (plotter only)"},
    {code::rapid, post_rapid, "the next motion segment as G0"},
    {code::pno, post_title, "(TITLE: title)"},
    {code::ppr, post_remark, "(PPR: text)"},
    {code::feed, post_feed, "F with the next feed move"},
    {code::spindle, post_spindle, "S and M3/M4; M5 for SPS or OFF"},
    {code::coolant, post_coolant, "M8 (ON, FLOOD), M7 (MIST), M9 (OFF)"},
    {code::dwell, post_dwell, "G4 P t"},
    {code::delay, post_dwell, "G4 P t"},
    {code::program_stop, post_stop, "M0"},
    {code::optional_stop, post_optional_stop, "M1"},
    {code::program_end, post_end, "M5 M9, then M2"},
    {code::fin, post_end, "M5 M9, then M2 (unless END wrote them)"},
    {code::cycle_off, post_cycle_off, "G80 when a canned cycle is in force"},
}};

// Each dialect's own rows; a row here takes the place of a common one.
constexpr std::array<MappingRow, 6> linuxcnc_rows{{
    {code::ins, post_insert, "the text as it stands"},
    {code::cycle, post_cycle_on, "a canned cycle G81, G83, G82, G84, G85 at each following point"},
    {code::load_tool, post_tool_change, "T n M6, G43 H n"},
    {code::tool_number, post_tool_select, "T n"},
    {code::tool_length, post_length_offset, "G43 H n"},
    {code::offset_register, post_length_offset, "G43 H n"},
}};

// GRBL changes no tools, keeps no offset table and has no canned cycles.
constexpr std::array<MappingRow, 6> grbl_rows{{
    {code::ins, post_insert, "the text when GRBL reads every word of it, else a comment and a warning"},
    {code::cycle, post_cycle_on, "each following point expanded into G0/G1/G4 moves; TAP refused"},
    {code::load_tool, post_tool_change_by_pause, "M5, M0 (LOAD TOOL n), the spindle restarted"},
    {code::tool_number, post_as_comment, "(TNO/n)"},
    {code::tool_length, post_as_comment, "(TLO/n)"},
    {code::offset_register, post_as_comment, "(OFST/n)"},
}};

// Each dialect's own rows, by its name in the dialect table.
struct DialectRows {
    // Matched as text against Dialect::name, so the spelling has to be the same in both tables.
    std::string_view dialect;
    // A view of one of the constexpr arrays above, which last as long as the program, so the span
    // can be handed out by value.
    std::span<const MappingRow> rows;
};

// A dialect with no entry here still posts, but with the common rows alone: its INS, CYCLE and
// tool records would all end in post_unmapped.
constexpr DialectRows dialect_rows[] = {{"linuxcnc", linuxcnc_rows}, {"grbl", grbl_rows}};

} // namespace

std::span<const MappingRow> common_mapping() { return common_rows; }

// Gives the dialect's own rows only; the common ones are left to routine_for() to add.
std::span<const MappingRow> rows_of(const Dialect& dialect)
{
    for (const DialectRows& d : dialect_rows)
        if (d.dialect == dialect.name)
            return d.rows;
    // An empty span rather than an error: the loop in routine_for() then runs zero times and the
    // search goes on in the common rows.
    return {};
}

// The subtype is compared with the vocabulary index of each row's major word, not with the code
// itself. For code::load_tool the result is post_tool_change with "linuxcnc" and
// post_tool_change_by_pause with "grbl"; for code::rapid it is post_rapid with both.
RecordRoutine routine_for(const Dialect& dialect, int subtype)
{
    // This loop has to come before the one over the common rows, since the first match returns:
    // that order is what lets a dialect's row replace a common one. Within one table, the earlier
    // of two rows with the same code wins.
    for (const MappingRow& row : rows_of(dialect))
        if (code::vocabulary_index(row.major) == subtype)
            return row.routine;
    for (const MappingRow& row : common_rows)
        if (code::vocabulary_index(row.major) == subtype)
            return row.routine;
    // A subtype found in neither table gets a routine as well, so the caller needs no separate
    // case for it.
    return post_unmapped;
}

} // namespace vorl::post
