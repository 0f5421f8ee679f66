// clmake: writes a CL data file from a readable list of its records (test cases, benchmark).
//
//   clmake records.txt out.CLF
//
// One record a line: ISN, type, subtype, then its data items; "#" starts a comment.
//   12 5 5 0 0 -5 40 0 -5      a GTO record of two points (every number is a REAL)
//   3 2 56 m42                 a parameter slot holding minor word 42
//   1 2 36 "FIRST PART\n"      text, two characters a word, the first in the low byte
//   4 2 61 w7 w0               raw 16-bit words
// Lines that damage the file, for the failure cases:
//   !length L                  the next record's length word is L whatever its size
//   !pad K                     the next record gets K more zero words (its length word follows)
//   !cut B                     at the end, B bytes are cut off the end of the file
//   !spiral ISN COUNT          one motion of COUNT points on a spiral in 85-point records
#include "cl_record.h"
#include "record_file.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorl::cl::ClRecord;

struct Damage {
    std::optional<int> length_word;
    int pad_words = 0;
};

[[noreturn]] void fail(int line_number, const std::string& why)
{
    std::cerr << "clmake: line " << line_number << ": " << why << '\n';
    std::exit(2);
}

// The items of a line; a quoted item keeps its blanks, with \n, \t, \" and \\ escapes.
std::vector<std::string> split(const std::string& line, int line_number)
{
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::string item;
        if (line[i] == '"') {
            item.push_back('"');
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                item.push_back(c);
            }
            if (!closed)
                fail(line_number, "unclosed text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                item.push_back(line[i++]);
        }
        items.push_back(item);
    }
    return items;
}

long whole(const std::string& text, int line_number)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        fail(line_number, "not a whole number: " + text);
    return value;
}

void add_item(ClRecord& record, const std::string& item, int line_number)
{
    bool stored = true;
    if (item.front() == '"') {
        const std::string text = item.substr(1);
        for (std::size_t k = 0; k < text.size(); k += 2) {
            const auto low = static_cast<unsigned char>(text[k]);
            const auto high =
                k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : static_cast<unsigned char>(' ');
            stored = stored && record.add_word(static_cast<vorl::Word>(low | (high << 8)));
        }
    } else if (item.front() == 'm') {
        stored = record.add_minor(static_cast<int>(whole(item.substr(1), line_number)));
    } else if (item.front() == 'w') {
        stored = record.add_word(static_cast<vorl::Word>(whole(item.substr(1), line_number)));
    } else {
        char* end = nullptr;
        const float value = std::strtof(item.c_str(), &end);
        if (*end != '\0')
            fail(line_number, "not a number: " + item);
        stored = record.add_real(value);
    }
    if (!stored)
        fail(line_number, "more data than a record holds (use !pad for an oversized record)");
}

void write_record(vorl::RecordWriter& file, const ClRecord& record, Damage& damage, int line_number)
{
    std::vector<std::uint8_t> bytes = vorl::cl::encode_record(record);
    for (int k = 0; k < damage.pad_words; ++k) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    int length_word = static_cast<int>(bytes.size() / 2);
    if (damage.length_word)
        length_word = *damage.length_word;
    bytes[0] = static_cast<std::uint8_t>(length_word & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((length_word >> 8) & 0xFF);
    if (!file.write(bytes))
        fail(line_number, "cannot write: " + file.problem());
    damage = Damage{};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: clmake records.txt out.CLF\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "clmake: cannot read " << argv[1] << '\n';
        return 2;
    }
    vorl::RecordWriter file;
    if (!file.open(argv[2])) {
        std::cerr << "clmake: cannot create " << argv[2] << '\n';
        return 2;
    }
    int sequence = 1;
    long cut = 0;
    Damage damage;
    std::string line;
    for (int line_number = 1; std::getline(in, line); ++line_number) {
        const std::vector<std::string> items = split(line, line_number);
        if (items.empty())
            continue;
        if (items[0] == "!length" && items.size() == 2) {
            damage.length_word = static_cast<int>(whole(items[1], line_number));
            continue;
        }
        if (items[0] == "!pad" && items.size() == 2) {
            damage.pad_words = static_cast<int>(whole(items[1], line_number));
            continue;
        }
        if (items[0] == "!cut" && items.size() == 2) {
            cut = whole(items[1], line_number);
            continue;
        }
        if (items[0] == "!spiral" && items.size() == 3) {
            const int isn = static_cast<int>(whole(items[1], line_number));
            const long count = whole(items[2], line_number);
            ClRecord record;
            for (long i = 0; i < count; ++i) {
                if (record.n == 0) {
                    record.start(vorl::cl::type_motion,
                                 i == 0 ? vorl::cl::subtype_gto : vorl::cl::subtype_continuation);
                    record.sequence = sequence;
                    record.isn = isn;
                }
                // Turns of a spiral inside the 9.95 by 7 window, segments of a few pixels.
                const double t = static_cast<double>(i) / static_cast<double>(count);
                const double angle = 0.05 * static_cast<double>(i);
                const double radius = 0.2 + 3.2 * t;
                record.add_point(static_cast<float>(radius * std::cos(angle)),
                                 static_cast<float>(radius * std::sin(angle)), -5.0f);
                if (record.n + vorl::cl::words_per_point > 6 * vorl::cl::max_motion_points || i + 1 == count) {
                    write_record(file, record, damage, line_number);
                    ++sequence;
                    record.n = 0;
                }
            }
            continue;
        }
        if (items[0].front() == '!')
            fail(line_number, "unknown line " + items[0]);
        if (items.size() < 3)
            fail(line_number, "a record needs its ISN, type and subtype");
        ClRecord record;
        record.start(static_cast<int>(whole(items[1], line_number)), static_cast<int>(whole(items[2], line_number)));
        record.isn = static_cast<int>(whole(items[0], line_number));
        record.sequence = sequence;
        for (std::size_t k = 3; k < items.size(); ++k)
            add_item(record, items[k], line_number);
        write_record(file, record, damage, line_number);
        ++sequence;
    }
    if (!file.close()) {
        std::cerr << "clmake: cannot close " << argv[2] << '\n';
        return 2;
    }
    if (cut > 0) {
        std::error_code error;
        const auto size = std::filesystem::file_size(argv[2], error);
        if (!error)
            std::filesystem::resize_file(
                argv[2], size > static_cast<std::uintmax_t>(cut) ? size - static_cast<std::uintmax_t>(cut) : 0, error);
        if (error) {
            std::cerr << "clmake: cannot cut " << argv[2] << '\n';
            return 2;
        }
    }
    return 0;
}
