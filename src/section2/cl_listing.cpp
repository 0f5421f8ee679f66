// The CL listing: how each kind of CL record is shown on the console as it is written.
#include "cl_listing.h"

#include "console_format.h"
#include "vocabulary.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>

namespace vorl::sec2 {

namespace {

constexpr int name_width = Vocabulary::word_width;
constexpr int area_width = 68;        // the listing's text area
constexpr int line_break_column = 57; // a parameter line is printed once items reach it
constexpr int item_column = 5;        // parameters start after a major word of up to 3 letters
constexpr int bmill_item_column = 17; // after "BMILL/" and its two integer columns
constexpr int bmill_kind_with_integers = 51;
constexpr int line_feed = 10;
constexpr std::size_t text_line_width = 64;

const std::string real_continuation = fmt::blanks(23); // under the first real of the first line
const std::string text_continuation = fmt::blanks(13); // under the text part of the first line

std::string header(const cl::ClRecord& record)
{
    return " " + fmt::int_field(record.sequence, 5) + " " + fmt::int_field(record.isn, 5) + " ";
}

std::string motion_real(Real value) { return fmt::real_field(value, 11, 5); }

// Reals first .. last, as many as the record has up to last.
std::string real_run(const cl::ClRecord& record, int first, int last, int count)
{
    std::string text;
    for (int k = first; k <= last && k <= count; ++k)
        text += motion_real(record.real(k));
    return text;
}

std::string major_name(const Vocabulary& vocabulary, int index, bool& found)
{
    std::string text;
    int length = 0;
    found = vocabulary.vocab_word_name(token::major_class, index, text, length);
    return fmt::pad_right(text, name_width);
}

// Type 5 and type 3: three reals to a line, each line ended by a line feed. Motion records make
// up nearly all of a listing, so their lines are laid out in one text, blank, and the fields put
// in their columns.
void point_text(const cl::ClRecord& record, std::string& text)
{
    std::string_view name;
    if (record.type == cl::type_circle)
        name = "ARC/    ";
    else if (record.subtype == cl::subtype_from)
        name = "FROM/   ";
    else if (record.subtype == cl::subtype_gto)
        name = "GTO/    ";
    else if (record.subtype == cl::subtype_continuation)
        name = "CONTINU/";
    else
        name = "        ";
    constexpr std::size_t lead = 23; // the header, the name and two blanks; blanks on later lines
    constexpr std::size_t field_width = 11;
    int count = std::max(record.real_count(), 0);
    auto lines = static_cast<std::size_t>(std::max((count + 2) / 3, 1));
    std::size_t at = text.size();
    text.resize(at + lines * (lead + 1) + static_cast<std::size_t>(count) * field_width, ' ');
    char* column = text.data() + at;
    std::string first = header(record);
    std::memcpy(column, first.data(), first.size());
    std::memcpy(column + first.size(), name.data(), name.size());
    column += lead;
    constexpr std::size_t line_above = lead + 1 + 3 * field_width;
    for (int k = 1; k <= count; ++k) {
        if (k > 3 && k % 3 == 1) {
            *column = '\n';
            column += 1 + lead;
        }
        // A coordinate that stays from point to point (the height of a level arc) keeps its text:
        // the same bits, the same field as on the line above.
        if (k > 3 && record.word(2 * k - 1) == record.word(2 * k - 7) && record.word(2 * k) == record.word(2 * k - 6))
            std::memcpy(column, column - line_above, field_width);
        else
            fmt::put_real_field(column, record.real(k), static_cast<int>(field_width), 5);
        column += field_width;
    }
    *column = '\n';
}

void list_points(const cl::ClRecord& record, std::vector<std::string>& lines)
{
    std::string text;
    point_text(record, text);
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
}

// TRA and copy records with a matrix: `first` reals on the first line, then four to a line.
void list_matrix(const cl::ClRecord& record, const std::string& name, int first, int count,
                 std::vector<std::string>& lines)
{
    lines.push_back(header(record) + name + "  " + real_run(record, 1, first, count));
    for (int k = first + 1; k <= count; k += 4)
        lines.push_back(real_continuation + real_run(record, k, k + 3, count));
}

// Text records: 64 characters to a line. A text longer than the listing's 68-character area
// (a text record of more than 34 words) carries on in further lines rather than being cut.
void list_text(const cl::ClRecord& record, std::vector<std::string>& lines)
{
    int characters = 2 * std::max(record.n, 0);
    std::string text(static_cast<std::size_t>(characters), ' ');
    for (int i = 0; i < characters; ++i) {
        auto word = static_cast<std::uint16_t>(record.word(i / 2 + 1));
        auto c = static_cast<char>(i % 2 == 0 ? word & 0xFF : word >> 8);
        // A line feed shows as a blank; so does the unused half word after an odd-length text.
        if (c != line_feed && c != '\0')
            text[static_cast<std::size_t>(i)] = c;
    }
    lines.push_back(header(record) + text.substr(0, text_line_width));
    for (std::size_t from = text_line_width; from < text.size(); from += text_line_width)
        lines.push_back(text_continuation + text.substr(from, text_line_width));
}

// The parameter listing: items on a 68-column area that starts with the name field, printed
// whenever the items reach column 57 and after the last one. A line shows the area up to the
// end of what was placed on it.
class ParameterLines {
public:
    ParameterLines(const cl::ClRecord& record, const std::string& name, std::vector<std::string>& lines)
        : lines_(lines), prefix_(header(record)), area_(fmt::pad_right(name, area_width)),
          end_(static_cast<int>(name.find_last_not_of(' ') + 1))
    {
    }

    void put_at(int column, const std::string& text)
    {
        std::size_t from = static_cast<std::size_t>(column - 1);
        if (from + text.size() > area_.size())
            area_.resize(from + text.size(), ' ');
        area_.replace(from, text.size(), text);
        next_ = column + static_cast<int>(text.size());
        if (!text.empty()) {
            end_ = std::max(end_, next_ - 1);
            pending_ = true;
        }
    }
    void place(const std::string& item) { put_at(next_, item); }
    void start_items_at(int column) { next_ = column; }
    bool full() const { return next_ >= line_break_column; }
    int first_item_column() const { return end_ + 1; }

    // The first line is always shown; a continuation line only when something was placed on it.
    void print()
    {
        if (pending_ || !printed_) {
            lines_.push_back(prefix_ + area_.substr(0, static_cast<std::size_t>(end_)));
            printed_ = true;
        }
        prefix_ = text_continuation;
        area_.assign(area_width, ' ');
        next_ = item_column;
        end_ = item_column - 1;
        pending_ = false;
    }
    bool printed() const { return printed_; }

private:
    std::vector<std::string>& lines_;
    std::string prefix_;
    std::string area_;
    int end_;
    int next_ = item_column;
    bool pending_ = false;
    bool printed_ = false;
};

std::string real_item(Real value) { return fmt::real_field(value, 10, 5) + "  "; }
std::string integer_item(int value) { return fmt::int_field(value, 10) + "  "; }

std::string minor_item(const Vocabulary& vocabulary, int index)
{
    std::string text;
    int length = 0;
    if (!vocabulary.vocab_word_name(token::minor_class, index, text, length))
        return {};
    if (text.size() % 2 != 0)
        text += ' ';
    return text;
}

void list_parameters(const cl::ClRecord& record, const Vocabulary& vocabulary, const std::string& name,
                     std::vector<std::string>& lines)
{
    if (record.n <= 0) {
        lines.push_back(header(record) + name);
        return;
    }
    ParameterLines out(record, name, lines);
    int first_slot = 1;
    bool integer_tail = false;
    if (record.type == cl::type_post && record.subtype == cl::subtype_bmill) {
        out.put_at(7, fmt::int_field(record.word(1), 4) + fmt::int_field(record.word(2), 4));
        out.start_items_at(bmill_item_column);
        first_slot = 2;
        // Its last slot holds the part surface modifier's code and a word without meaning.
        integer_tail = record.word(1) == bmill_kind_with_integers;
    } else {
        // A major word longer than three letters keeps its terminator in front of the items.
        out.start_items_at(std::max(item_column, out.first_item_column()));
    }
    int last_slot = record.real_count();
    for (int k = first_slot; k <= last_slot; ++k) {
        bool last = k == last_slot;
        if (integer_tail && last) {
            out.place(integer_item(record.word(2 * k - 1)));
            if (out.full())
                out.print();
            out.place(integer_item(record.word(2 * k)));
        } else if (record.slot_is_minor(k)) {
            out.place(minor_item(vocabulary, record.slot_minor(k)));
        } else {
            out.place(real_item(record.real(k)));
        }
        if (out.full() || last)
            out.print();
    }
    if (!out.printed())
        out.print();
}

} // namespace

std::vector<std::string> cl_listing_lines(const cl::ClRecord& record, const Vocabulary& vocabulary)
{
    std::vector<std::string> lines;
    switch (record.type) {
    case cl::type_motion:
    case cl::type_circle:
        list_points(record, lines);
        break;
    case cl::type_control: {
        bool found = false;
        std::string name = major_name(vocabulary, record.subtype, found);
        if (!found)
            break;
        if (record.subtype == cl::subtype_tra && record.n >= 24)
            list_matrix(record, name, 4, 12, lines);
        else if (record.subtype == cl::subtype_copy && record.n == 28)
            list_matrix(record, name, 2, 14, lines);
        else if (record.subtype == cl::subtype_tra || record.subtype == cl::subtype_copy ||
                 record.subtype == cl::subtype_idx)
            list_parameters(record, vocabulary, name, lines);
        break;
    }
    case cl::type_post: {
        if (cl::is_text_subtype(record.subtype)) {
            list_text(record, lines);
            break;
        }
        bool found = false;
        std::string name = major_name(vocabulary, record.subtype, found);
        if (found)
            list_parameters(record, vocabulary, name, lines);
        break;
    }
    default:
        break;
    }
    return lines;
}

void cl_list_record(const cl::ClRecord& record, const Vocabulary& vocabulary, std::ostream& out)
{
    if (record.type == cl::type_motion || record.type == cl::type_circle) {
        std::string text;
        point_text(record, text);
        out << text;
        return;
    }
    for (const std::string& line : cl_listing_lines(record, vocabulary))
        out << line << '\n';
}

} // namespace vorl::sec2
