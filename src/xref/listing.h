// The paged listing file of vorlxrf: page headers, numbered source lines and cross-reference lines.
#pragma once

#include "symbol_table.h"

#include <ctime>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::xref {

constexpr int page_lines = 60;          // listed lines on a page, headers not counted
constexpr int references_per_line = 12; // line numbers on one cross-reference line
constexpr int narrow_width = 70;        // -n: characters of a source line on its first listing line

// The clock of the page headers: SOURCE_DATE_EPOCH (in UTC) when it holds a number of seconds,
// so that listings can be reproduced, otherwise the local time now.
std::tm header_clock();
// "mm-dd-yy" and "hh:mm:ss", the leading zero of the month and of the hour shown as a blank.
std::string header_date(const std::tm& when);
std::string header_time(const std::tm& when);

std::string first_header_line(std::string_view file_name);
// Ends in the tabs before the page number, which each page adds.
std::string second_header_line(const std::tm& when);

// Tabs replaced by blanks up to the next multiple of 8 columns (at least one blank).
std::string expand_tabs(std::string_view text);

// The listing with its page state. Every page holds at most 60 listed lines and begins with the
// two header lines and an empty line; every page but the first of the run begins with a form feed.
class Listing {
public:
    Listing(std::ostream& out, bool narrow) : out_(out), narrow_(narrow) {}

    void set_headers(std::string first, std::string second);
    void start_page();
    // One line as read (its newline, if any, included); with -n tabs are expanded and a line of
    // 70 characters or more goes on two listing lines, the second beginning with a tab.
    void list_source_line(LineNumber number, std::string_view text);
    // The name in 12 columns, then 12 line numbers to a line in 5 columns each.
    void list_symbol(std::string_view name, const std::vector<LineNumber>& lines);
    void list_cross_reference(const SymbolTable& symbols);

    int page_number() const { return page_; }
    int lines_on_page() const { return lines_; }

private:
    // Counts one more listed line, starting a page first when this one has no room.
    void count_line();

    std::ostream& out_;
    bool narrow_;
    int page_ = 0;
    int lines_ = 0;
    bool first_page_ = true;
    std::string first_header_;
    std::string second_header_;
};

} // namespace vorl::xref
