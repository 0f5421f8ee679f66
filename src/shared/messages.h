// Every message the error reporter prints, each under its name, with the length its line needs.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorl {

// A message as stored and the length the error line is given. A message of odd length is
// stored with one trailing blank, so that the text has an even length; the length leaves that
// blank out, and the reporter prints it again as the second half of the last piece.
struct Message {
    // A view, not a copy: the characters must outlive the Message. The constants below point at
    // literals; the reporter's overload for forms keeps the filled string in a local variable
    // until the line is printed.
    std::string_view text;
    // Only sets how many two-character pieces shown() prints, and need not equal text.size(). A
    // shorter length cuts the text at a piece boundary, a longer one pads it with blanks, and
    // nothing past 32 pieces (64 characters) is printed.
    int length;

    // The length of the text less its stored trailing blank.
    explicit constexpr Message(std::string_view stored)
        : text(stored),
          length(static_cast<int>(stored.size() % 2 == 0 && !stored.empty() && stored.back() == ' ' ? stored.size() - 1
                                                                                                    : stored.size()))
    {
    }
    // A length other than the stored one: the line then shows (length + 1) / 2 pieces of it.
    explicit constexpr Message(std::string_view stored, int shown_length) : text(stored), length(shown_length) {}

    // What the error line shows after " **** ": (length + 1) / 2 pieces of two characters.
    std::string shown() const;
};

// A message with figures of the case in it: each "@" of the form stands for one figure, put
// in by fill; the reporter gives the result the length of a stored message.
struct MessageForm {
    // Also a view on characters owned elsewhere. The "@" signs are matched to the figures from
    // left to right, so rewording a form must keep their order or change the callers as well.
    std::string_view form;

    // Walks the form once, so an "@" inside a figure is copied and not filled again. Surplus
    // figures are ignored, and an "@" with no figure left stays in the text. For example,
    // canon_entry_length with "12" and "0" gives "CANON ENTRY AT WORD 12 HAS LENGTH 0".
    std::string fill(std::initializer_list<std::string_view> figures) const;
};

namespace msg {

// Reading and lexing the source (Section 1).
inline constexpr Message syntax_error{"SYNTAX ERROR"};
// Already even at 18 characters, so it is stored without a blank and shows 9 pieces. A blank added
// here would make the size odd and be counted: length 19, 10 pieces, 20 characters.
inline constexpr Message unknown_major_word{"UNKNOWN MAJOR WORD"};
// The usual odd case: 17 characters and the blank make 18 stored, the constructor sets length 17,
// and (17 + 1) / 2 = 9 pieces print all 18.
inline constexpr Message punctuation_error{"PUNCTUATION ERROR "};
inline constexpr Message illegal_number{"ILLEGAL NUMBER"};
inline constexpr Message open_parenthesis{"OPEN PARENTHESIS"};
// 30 characters stored, length 29, 15 pieces shown.
inline constexpr Message too_many_numbers{"TOO MANY NUMBERS IN STATEMENT "};
inline constexpr Message statement_too_long{"STATEMENT TOO LONG"};
inline constexpr Message continuation_pending{"CONTINUATION PENDING"};
inline constexpr Message source_read_error{"SOURCE READ ERROR "};
inline constexpr Message eof_without_fin{"EOF WITHOUT FIN "};
// Odd at 25 characters but stored without a blank. The length is 25 all the same, giving 13
// pieces, and shown() supplies the 26th character as padding, so the line looks as it would with a
// stored blank.
inline constexpr Message get_nested_too_deep{"GET FILES NESTED TOO DEEP"};
inline constexpr Message too_many_statements{"TOO MANY STATEMENTS"};

// Arithmetic on constants (Section 1).
inline constexpr Message division_by_zero{"DIVISION BY ZERO"};
inline constexpr Message argument_out_of_range{"ARGUMENT OUT OF RANGE "};
inline constexpr Message arithmetic_overflow{"ARITHMETIC OVERFLOW "};
inline constexpr Message unknown_arithmetic_operation{"UNKNOWN ARITHMETIC OPERATION"};

// The program data file (Section 1 writes it, Section 2 reads it).
inline constexpr Message program_data_file_full{"PROGRAM DATA FILE FULL"};
// 33 characters without a stored blank: 17 pieces, the last one completed by shown() to reach 34.
inline constexpr Message statement_too_long_for_record{"STATEMENT TOO LONG FOR ITS RECORD"};
inline constexpr Message program_data_write_failed{"PROGRAM DATA FILE WRITE FAILED"};
inline constexpr Message program_data_damaged{"PROGRAM DATA FILE DAMAGED"};
inline constexpr Message statement_record_damaged{"STATEMENT RECORD DAMAGED"};
inline constexpr Message record_too_many_tokens{"STATEMENT RECORD HAS TOO MANY TOKENS"};
inline constexpr Message record_too_many_numbers{"STATEMENT RECORD HAS TOO MANY NUMBERS"};
// 34 characters, an even size with no blank at the end, so length and size agree and 17 pieces are
// shown.
inline constexpr Message number_token_past_table{"NUMBER TOKEN PAST THE NUMBER TABLE"};

// The canon and its data file.
inline constexpr Message doubly_defined{"DOUBLY DEFINED"};
inline constexpr Message canon_overflow{"CANON OVERFLOW"};
inline constexpr Message canon_file_not_opened{"CANON DATA FILE CANNOT BE OPENED"};
inline constexpr Message canon_file_empty{"CANON DATA FILE HOLDS NO RECORD"};
// The longest of the plain messages at 39 characters. It takes 20 pieces, well under the limit of
// 32, so only filled forms can come near the cut in shown().
inline constexpr Message canon_record_larger_than_canon{"CANON DATA RECORD LARGER THAN THE CANON"};
inline constexpr Message canon_record_empty{"CANON DATA RECORD IS EMPTY"};
// The fixed part takes 28 of the 64 characters a line can show, so a reason longer than 36
// characters is cut at the end.
inline constexpr MessageForm canon_file_unreadable{"CANON DATA FILE UNREADABLE: @"};
// The record's word count comes first, the canon's capacity second. The fixed text takes 48
// characters, which leaves 16 for the two figures together.
inline constexpr MessageForm canon_record_too_many_words{"CANON DATA RECORD HOLDS @ WORDS; THE CANON HOLDS @"};
// Words present first, words expected second: "10" and "40" give "CANON DATA RECORD TRUNCATED: 10
// OF 40 WORDS". That is 43 characters, so shown() pads it to 44.
inline constexpr MessageForm canon_record_truncated{"CANON DATA RECORD TRUNCATED: @ OF @ WORDS"};
// Takes one figure, the position of the entry; a second one passed to fill would be dropped
// without notice.
inline constexpr MessageForm canon_entry_past_end{"CANON ENTRY AT WORD @ RUNS PAST THE END"};
// Takes the position of the entry first and its length second. Swapped figures would still fill
// the form and print a plausible but false line.
inline constexpr MessageForm canon_entry_length{"CANON ENTRY AT WORD @ HAS LENGTH @"};

// Definitions (Section 1).
inline constexpr Message scalar_error{"SCALAR # ERROR"};
inline constexpr Message symbol_not_in_canon{"SYMBOL NOT IN CANON "};
// The fixed part is the same 20 characters as the plain message above, blank included, so an empty
// figure gives the same line as that message. Up to 44 characters of a name fit before the cut.
inline constexpr MessageForm symbol_not_in_canon_named{"SYMBOL NOT IN CANON @"};
inline constexpr Message comma_expected{"COMMA EXPECTED; NOT FOUND "};
inline constexpr Message eol_expected{"EOL EXPECTED; NOT FOUND "};
// The geometry kernel reports this through fail_with, which also supplies the false answer, so a
// caller that gets false from an intersection should not report it again. The nearest-point
// functions can also answer false without any message, for instance for a line that is not
// vertical.
inline constexpr Message impossible_geometry{"IMPOSSIBLE GEOMETRY "};
inline constexpr Message point_definition_error{"POINT DEFINITION ERROR"};
inline constexpr Message vector_definition_error{"VECTOR DEFINITION ERROR "};
inline constexpr Message line_generation_error{"LINE GENERATION ERROR "};
inline constexpr Message plane_definition_error{"PLANE DEFINITION ERROR"};
inline constexpr Message circle_generation_error{"CIRCLE GENERATION ERROR "};
inline constexpr Message matrix_definition_error{"MATRIX DEFINITION ERROR "};
inline constexpr Message pattern_definition_error{"PATERN DEFINITION ERROR "};
// Given a length of 27, so that its line shows the 28 characters without the stored blank.
inline constexpr Message improper_geometry_in_pattern{"IMPROPER GEOMETRY IN PATTERN ", 27};
// 18 characters stored and length 17, so the blank is shown as the end of the 9th piece. The
// message before it differs because its length is given by hand.
inline constexpr Message pattern_too_large{"PATTERN TOO LARGE "};
inline constexpr Message too_many_spline_points{"TOO MANY SPLINE POINTS"};
inline constexpr Message too_few_spline_points{"TOO FEW SPLINE POINTS "};
inline constexpr Message spline_failed{"SPLINE FAILED "};
inline constexpr Message spline_not_in_canon{"SPLINE NOT IN CANON "};
inline constexpr Message element_not_in_canon{"ELEMENT NOT IN CANON"};
inline constexpr Message wrong_canon_element{"WRONG CANON ELEMENT "};
inline constexpr Message point_number_out_of_range{"POINT NUMBER OUT OF RANGE "};
inline constexpr Message spline_intercept_failed{"SPLINE INTERCEPT FAILED "};
inline constexpr Message symbol_generation_overflow{"SYMBOL GENERATION OVERFLOW"};
inline constexpr Message arc_syntax_error{"ARC SYNTAX ERROR"};
inline constexpr Message helix_generation_failed{"HELIX GENERATION FAILED "};

// Executing the statement records (Section 2).
inline constexpr Message eof_before_fin{"EOF FOUND BEFORE FIN"};
inline constexpr Message minor_word_unrecognizable{"MINOR WORD UNRECOGNIZABLE "};
inline constexpr Message plt_matrix_error{"PLT/ MATRIX ERROR "};
inline constexpr Message idx_syntax_error{"IDX/ SYNTAX ERROR "};
inline constexpr Message tra_syntax_error{"TRA/ SYNTAX ERROR "};
inline constexpr Message copy_syntax_error{"COPY SYNTAX ERROR "};
inline constexpr Message copy_index_not_found{"COPY INDEX NOT FOUND"};
inline constexpr Message copy_index_not_closed{"COPY INDEX NOT CLOSED "};
inline constexpr Message cl_file_failure{"CL FILE FAILURE "};
inline constexpr Message copymaster_file_failure{"COPYMASTER FILE FAILURE "};
inline constexpr Message cl_sequence_overflow{"CL SEQUENCE OVERFLOW"};
inline constexpr Message cl_file_write_failed{"CL FILE WRITE FAILED"};
inline constexpr Message from_gto_error{"FROM/GTO ERROR"};
// Among the shortest: 11 characters and the blank, length 11, 6 pieces. The "/" is ordinary text;
// only "@" has a meaning, and only in a MessageForm.
inline constexpr Message gdl_failed{"GDL/ FAILED "};
inline constexpr Message improper_cutter_definition{"IMPROPER CUTTER DEFINITION"};
inline constexpr Message part_surface_error{"PART SURFACE ERROR"};
inline constexpr Message thk_syntax_error{"THK/ SYNTAX ERROR "};
inline constexpr Message part_surface_calculation_failed{"PART SURFACE CALCULATION FAILED "};
inline constexpr Message unable_to_compute_tool_position{"UNABLE TO COMPUTE TOOL POSTITION"};
// 37 characters and the blank: length 37, 19 pieces, 38 characters shown.
inline constexpr Message cannot_find_cs{"CANNOT FIND CS IN SPECIFIED DIRECTION "};
inline constexpr Message cannot_drive_point_with_ton{"CANNOT DRIVE A POINT WITH TON"};
inline constexpr Message unable_to_compute_spline_offset{"UNABLE TO COMPUTE SPLINE OFFSET "};
inline constexpr Message spline_drive_failure{"SPLINE DRIVE FAILURE"};
inline constexpr Message bad_input_data{"BAD INPUT DATA"};
inline constexpr Message arc_generation_failed{"ARC GENERATION FAILED "};
inline constexpr Message bad_pocket_data{"BAD POCKET DATA "};
inline constexpr Message pocket_input_error{"POCKET INPUT ERROR"};
inline constexpr Message pocket_bottom_failed{"POCKET BOTTOM FAILED"};
inline constexpr Message extreme_pocket_bottom_cant{"EXTREME POCKET BOTTOM CANT"};
inline constexpr Message concave_pocket_shape{"CONCAVE POCKET SHAPE"};
// Stored with 28 characters, length 27, 14 pieces.
inline constexpr Message cutter_too_large_for_pocket{"CUTTER TOO LARGE FOR POCKET "};
inline constexpr Message bmill_syntax_error{"BMILL SYNTAX ERROR"};

// Reading and drawing the CL data (the plotter).
inline constexpr Message cl_file_read_failed{"CL FILE READ FAILED "};
inline constexpr Message linear_motion_error{"LINEAR MOTION ERROR "};
inline constexpr Message plt_parameter_error{"PLT/ PARAMETER ERROR"};
inline constexpr Message plt_minor_word_error{"PLT/ MINOR WORD ERROR "};
// A message added to this namespace must also be entered by hand in all_messages below; the
// compiler does not notice one left out, and code that goes through the array would pass over it.
inline constexpr Message cycle_parameters_missing{"CYCLE PARAMETERS MISSING"};

} // namespace msg

// Every message above, for the test that holds them against the guide's table of messages.
inline constexpr auto all_messages = std::to_array<Message>({
    msg::syntax_error,
    msg::unknown_major_word,
    msg::punctuation_error,
    msg::illegal_number,
    msg::open_parenthesis,
    msg::too_many_numbers,
    msg::statement_too_long,
    msg::continuation_pending,
    msg::source_read_error,
    msg::eof_without_fin,
    msg::get_nested_too_deep,
    msg::too_many_statements,
    msg::division_by_zero,
    msg::argument_out_of_range,
    msg::arithmetic_overflow,
    msg::unknown_arithmetic_operation,
    msg::program_data_file_full,
    msg::statement_too_long_for_record,
    msg::program_data_write_failed,
    msg::program_data_damaged,
    msg::statement_record_damaged,
    msg::record_too_many_tokens,
    msg::record_too_many_numbers,
    msg::number_token_past_table,
    msg::doubly_defined,
    msg::canon_overflow,
    msg::canon_file_not_opened,
    msg::canon_file_empty,
    msg::canon_record_larger_than_canon,
    msg::canon_record_empty,
    msg::scalar_error,
    msg::symbol_not_in_canon,
    msg::comma_expected,
    msg::eol_expected,
    msg::impossible_geometry,
    msg::point_definition_error,
    msg::vector_definition_error,
    msg::line_generation_error,
    msg::plane_definition_error,
    msg::circle_generation_error,
    msg::matrix_definition_error,
    msg::pattern_definition_error,
    msg::improper_geometry_in_pattern,
    msg::pattern_too_large,
    msg::too_many_spline_points,
    msg::too_few_spline_points,
    msg::spline_failed,
    msg::spline_not_in_canon,
    msg::element_not_in_canon,
    msg::wrong_canon_element,
    msg::point_number_out_of_range,
    msg::spline_intercept_failed,
    msg::symbol_generation_overflow,
    msg::arc_syntax_error,
    msg::helix_generation_failed,
    msg::eof_before_fin,
    msg::minor_word_unrecognizable,
    msg::plt_matrix_error,
    msg::idx_syntax_error,
    msg::tra_syntax_error,
    msg::copy_syntax_error,
    msg::copy_index_not_found,
    msg::copy_index_not_closed,
    msg::cl_file_failure,
    msg::copymaster_file_failure,
    msg::cl_sequence_overflow,
    msg::cl_file_write_failed,
    msg::from_gto_error,
    msg::gdl_failed,
    msg::improper_cutter_definition,
    msg::part_surface_error,
    msg::thk_syntax_error,
    msg::part_surface_calculation_failed,
    msg::unable_to_compute_tool_position,
    msg::cannot_find_cs,
    msg::cannot_drive_point_with_ton,
    msg::unable_to_compute_spline_offset,
    msg::spline_drive_failure,
    msg::bad_input_data,
    msg::arc_generation_failed,
    msg::bad_pocket_data,
    msg::pocket_input_error,
    msg::pocket_bottom_failed,
    msg::extreme_pocket_bottom_cant,
    msg::concave_pocket_shape,
    msg::cutter_too_large_for_pocket,
    msg::bmill_syntax_error,
    msg::cl_file_read_failed,
    msg::linear_motion_error,
    msg::plt_parameter_error,
    msg::plt_minor_word_error,
    msg::cycle_parameters_missing,
});

// Forms need an array of their own because MessageForm and Message are unrelated types and a form
// has no length until it is filled. The array size follows from the list, but the list is kept by
// hand, so a new form must be added here too.
inline constexpr auto all_message_forms = std::to_array<MessageForm>({
    msg::canon_file_unreadable,
    msg::canon_record_too_many_words,
    msg::canon_record_truncated,
    msg::canon_entry_past_end,
    msg::canon_entry_length,
    msg::symbol_not_in_canon_named,
});

} // namespace vorl
