// vorldump: decodes a record file (.PRO, .CAN, .CLF or any other) to text for end-to-end checks.
#include "record_file.h"
#include "types.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using vorl::Byte;
using vorl::Real;
using vorl::RecordStatus;
using vorl::Token;
using vorl::Word;
using Record = std::span<const Byte>;

// Records are read whole; the area grows up to this for a long but sound record.
constexpr std::size_t largest_record = 16 * 1024 * 1024;
// Header words L, sequence number, type, subtype and ISN, and the most a CL record may hold.
constexpr std::size_t cl_header_words = 5;
// A longer record is reported but still printed in full.
constexpr std::size_t cl_largest_words = 520;

// Chosen from the file's extension alone; it decides which dump function main calls for each
// record.
enum class FileKind { program, canon, cl, other };

// Takes the text after the last dot in upper case, so part.pro and A.B.PRO both count as program
// files. A name without an extension is other, which prints plain words.
FileKind kind_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in out.PRO/part the dot is at 3 and the
    // slash at 7, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return FileKind::other;
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == "PRO")
        return FileKind::program;
    if (extension == "CAN")
        return FileKind::canon;
    if (extension == "CLF")
        return FileKind::cl;
    return FileKind::other;
}

// Nine significant digits are enough to tell any two different IEEE single values apart, so two
// dumps differ wherever such values do.
std::string real_text(Real value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// A word that word_at cannot give prints as 0, so a 0 in the dump does not prove that the record
// holds one. Callers keep their own bounds.
Word word(Record record, std::size_t index) { return vorl::word_at(record, index).value_or(0); }

// The same fallback to 0, for words that are printed in hex or taken apart by bits.
Token token(Record record, std::size_t index) { return vorl::token_at(record, index).value_or(0); }

// Words first to last - 1 of a record as signed numbers, each after one blank.
std::string words_text(Record record, std::size_t first, std::size_t last)
{
    std::string text;
    for (std::size_t i = first; i < last; ++i)
        text += " " + std::to_string(word(record, i));
    return text;
}

// REALs from word first on, as many as whole pairs fit before word last.
std::string reals_text(Record record, std::size_t first, std::size_t last)
{
    std::string text;
    // With first 5 and last 10 the pairs start at 5 and 7; 9 + 2 is past 10, so word 9 is left for
    // the caller to show.
    for (std::size_t i = first; i + 2 <= last; i += 2)
        text += " " + real_text(vorl::real_at(record, i).value_or(0.0f));
    return text;
}

// REAL values of words first to last - 1; a word left over shows on a line of its own.
void print_reals(Record record, std::size_t first, std::size_t last, const char* label = "values")
{
    std::printf("  %s:%s\n", label, reals_text(record, first, last).c_str());
    // The sizes are unsigned, so first must not be greater than last.
    if ((last - first) % 2 != 0)
        std::printf("  words:%s\n", words_text(record, last - 1, last).c_str());
}

// Gives a letter and number such as A12 for a name key, and the raw key in hex for anything else.
std::string name_text(Token key)
{
    char text[16];
    char letter = vorl::token::name_letter(key);
    // The range test keeps blanks and control characters out of the text even when is_name accepts
    // the key.
    if (vorl::token::is_name(key) && letter > ' ' && letter < 0x7F)
        std::snprintf(text, sizeof text, "%c%d", letter, vorl::token::name_number(key));
    else
        std::snprintf(text, sizeof text, "0x%04X", key);
    return text;
}

// Program data file: L, SEQ, ISN, NX, NR, the tokens and the REALs of one statement.
void dump_program_record(std::size_t number, Record record)
{
    std::size_t words = vorl::word_count(record);
    // Returning here also protects the subtraction of 5 below, which would wrap round for a
    // shorter record.
    if (record.size() < 10) {
        std::printf("record %zu: %zu bytes\n", number, record.size());
        std::printf("  BAD RECORD: %zu bytes, fewer than the five header words\n", record.size());
        return;
    }
    int length = word(record, 0);
    int tokens = word(record, 3);
    int reals = word(record, 4);
    std::printf("record %zu: L=%d SEQ=%d ISN=%d NX=%d NR=%d\n", number, length, word(record, 1), word(record, 2),
                tokens, reals);

    // The words after the header bound what is printed, whatever NX and NR claim.
    std::size_t available = words - 5;
    // A negative NX is raised to 0 before the cast, which would otherwise turn it into a huge
    // count. NX=10 with four words left shows four tokens.
    std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(std::max(tokens, 0)), available);
    std::string list;
    for (std::size_t i = 0; i < shown; ++i)
        list += " " + std::to_string(token(record, 5 + i));
    std::printf("  tokens:%s\n", list.c_str());
    if (reals > 0) {
        // The REALs start right after the tokens: with NX=3 and NR=2 they take words 8 to 11.
        std::size_t first = 5 + shown;
        std::size_t last = std::min(words, first + 2 * static_cast<std::size_t>(reals));
        std::printf("  values:%s\n", reals_text(record, first, last).c_str());
    }

    // The checks come after the printing, so a bad record still shows its contents. Negative
    // counts make the two sums below meaningless.
    if (tokens < 0 || reals < 0) {
        std::printf("  BAD RECORD: negative count\n");
        return;
    }
    // L leaves itself out: NX=3 and NR=2 give 3 + 4 + 4 = 11, while the record has 12 words.
    long expected_length = tokens + 2L * reals + 4;
    if (length != expected_length)
        std::printf("  BAD RECORD: L=%d but NX + 2*NR + 4 = %ld\n", length, expected_length);
    // Two bytes for a token, four for a REAL and ten for the header: NX=3 and NR=2 make 6 + 8 + 10
    // = 24.
    long expected_bytes = 2L * tokens + 4L * reals + 10;
    if (static_cast<long>(record.size()) != expected_bytes)
        std::printf("  BAD RECORD: %zu bytes but NX and NR make %ld\n", record.size(), expected_bytes);
}

// Canon data file: the count n, then the canon words 1 to n walked entry by entry. Entries lie
// in words 1 to n - 1; word n is the free word after them.
void dump_canon_record(Record record)
{
    // Without a whole first word there is no count, and the subtraction of 1 from the word count
    // below would wrap round.
    if (record.size() < 2) {
        std::printf("  BAD CANON: a record of %zu bytes holds no count\n", record.size());
        return;
    }
    int count = word(record, 0);
    std::printf("canon count %d\n", count);
    // The count is word 0, so canon word k is also word k of the record and needs no shift.
    std::size_t held = vorl::word_count(record) - 1;
    if (count > 0 && held != static_cast<std::size_t>(count))
        std::printf("  BAD CANON: count %d but the record holds %zu words after it\n", count, held);
    if (record.size() % 2 != 0)
        std::printf("  BAD CANON: odd byte count %zu\n", record.size());

    // With a count of 9 the entries fill words 1 to 8. A count of 0 or less gives 0, and the walk
    // does not start.
    std::size_t end = count > 0 ? static_cast<std::size_t>(count) : 0; // first word past the entries
    std::size_t index = 1;
    while (index < end) {
        // Both bounds are tested because the count may claim more words than the record holds.
        if (index + 1 >= end || index + 1 > held) {
            std::printf("  BAD CANON: the entry at %zu has no type word\n", index);
            return;
        }
        Token key = token(record, index);
        Token type = token(record, index + 1);
        // The low byte is the entry's length in words, with the name and type words included; the
        // high byte is the type. 0x0506 is type 5 with six words.
        std::size_t length = type & 0xFF;
        // A length of 0 would leave index where it is and loop for ever, and 1 would not cover the
        // type word.
        if (length < 2) {
            std::printf("  BAD CANON: the entry at %zu has length %zu\n", index, length);
            return;
        }
        // An entry at 1 with length 8 ends at word 8, and the next one would start at 9.
        std::size_t last = index + length - 1;
        if (last >= end || last > held) {
            std::printf("  BAD CANON: the entry at %zu of %zu words runs past word %zu\n", index, length,
                        std::min(end - 1, held));
            return;
        }
        // The line is left open here; each branch below adds its part and the line end.
        std::printf("%zu: name %s type 0x%04X", index, name_text(key).c_str(), type);
        // Two head words, two reference words and a REAL of two words make the six. A type 5 entry
        // of another length is printed as plain values.
        if ((type >> 8) == 5 && length == 6) {
            // A spline reference: the base spline's name key and index, then the offset.
            std::printf(" base %s index %d offset %s\n", name_text(token(record, index + 2)).c_str(),
                        word(record, index + 3), real_text(vorl::real_at(record, index + 4).value_or(0.0f)).c_str());
        } else {
            std::printf(" values:%s", reals_text(record, index + 2, index + length).c_str());
            // With length 7 the pairs start at index + 2 and index + 4, which leaves the word at
            // index + 6.
            if (length % 2 != 0)
                std::printf(" words:%s", words_text(record, index + length - 1, index + length).c_str());
            std::printf("\n");
        }
        index += length;
    }
}

// A parameter slot is a minor word when its second word is 0 and its first is not.
std::string slots_text(Record record, std::size_t first, std::size_t last)
{
    std::string text;
    for (std::size_t i = first; i + 2 <= last; i += 2) {
        Word head = word(record, i);
        // The words 12 and 0 give (12,0), while 0 and 0 give the REAL 0.
        if (word(record, i + 1) == 0 && head != 0)
            text += " (" + std::to_string(head) + ",0)";
        else
            text += " " + real_text(vorl::real_at(record, i).value_or(0.0f));
    }
    return text;
}

// Indexes the record directly, so last_byte must not pass its end.
std::string quoted_text(Record record, std::size_t first_byte, std::size_t last_byte)
{
    std::string text = "\"";
    for (std::size_t i = first_byte; i < last_byte; ++i) {
        unsigned char c = record[i];
        if (c == '\n') {
            text += "\\n";
        } else if (c == '"' || c == '\\') {
            // Quotes and backslashes are escaped so that the text's own characters cannot be
            // mistaken for the closing quote or an escape.
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= ' ' && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        }
    }
    return text + "\"";
}

// CL data file: the five header words, then the data words by record type and subtype.
void dump_cl_record(std::size_t number, Record record)
{
    std::printf("record %zu: %zu bytes\n", number, record.size());
    std::size_t words = vorl::word_count(record);
    if (record.size() % 2 != 0)
        std::printf("  BAD RECORD: odd byte count\n");
    // What words there are get printed first; the return keeps the data count below from wrapping
    // round.
    if (words < cl_header_words) {
        std::printf("  words:%s\n", words_text(record, 0, words).c_str());
        std::printf("  BAD RECORD: fewer than the five header words\n");
        return;
    }
    int length = word(record, 0);
    int type = word(record, 2);
    int subtype = word(record, 3);
    std::printf("  L=%d SEQ=%d TYPE=%d SUBTYPE=%d ISN=%d\n", length, word(record, 1), type, subtype, word(record, 4));
    // Here L counts every word, itself included, unlike L in a program record.
    if (length < 0 || static_cast<std::size_t>(length) != words)
        std::printf("  BAD RECORD: L=%d but the record holds %zu words\n", length, words);
    if (words > cl_largest_words)
        std::printf("  BAD RECORD: %zu words, more than the %zu a record may hold\n", words, cl_largest_words);

    std::size_t first = cl_header_words;
    std::size_t data = words - first;
    if (data == 0)
        return;
    // Six words make three REALs to a line. With 21 words in all, the points start at 5 and 11,
    // and words 17 to 20 are left over.
    if (type == 5) {
        std::size_t i = first;
        for (; i + 6 <= words; i += 6)
            std::printf("  point:%s\n", reals_text(record, i, i + 6).c_str());
        if (i < words)
            std::printf("  words:%s\n", words_text(record, i, words).c_str());
    } else if (type == 3) {
        print_reals(record, first, words, "circle");
    } else if (type == 2 && (subtype == 36 || subtype == 37 || subtype == 63)) {
        // The limits are bytes, two to a word, so an odd last byte stays out of the text.
        std::printf("  text: %s\n", quoted_text(record, 2 * first, 2 * words).c_str());
    } else if (type == 2 && subtype == 68 && data >= 2) {
        // Ball mill: a record kind and a slot count, then REALs; kind 51 ends in two integers.
        int kind = word(record, first);
        std::printf("  kind=%d slots=%d\n", kind, word(record, first + 1));
        // At least four data words are required so that the two integers cannot overlap the kind
        // and slot count. With 15 words the REALs end before word 13, and the integers are words
        // 13 and 14.
        std::size_t reals_end = kind == 51 && data >= 4 ? words - 2 : words;
        if (reals_end > first + 2)
            print_reals(record, first + 2, reals_end);
        if (reals_end < words)
            std::printf("  words:%s\n", words_text(record, reals_end, words).c_str());
    } else if ((type == 1 && subtype == 9 && data >= 24) || (type == 1 && subtype == 10) ||
               (type == 2 && (subtype == 39 || subtype == 61))) {
        // These must be picked out before the general branch below, where slots_text would show a
        // REAL with a zero second word as a minor word. Type 1, subtype 9 with fewer than 24 data
        // words does go there.
        print_reals(record, first, words);
    } else if (type == 1 || type == 2) {
        std::printf("  slots:%s\n", slots_text(record, first, words).c_str());
        if (data % 2 != 0)
            std::printf("  words:%s\n", words_text(record, words - 1, words).c_str());
    } else {
        std::printf("  words:%s\n", words_text(record, first, words).c_str());
    }
}

void dump_plain_record(std::size_t number, Record record)
{
    std::printf("record %zu: %zu bytes\n", number, record.size());
    std::printf("  words:%s\n", words_text(record, 0, vorl::word_count(record)).c_str());
    // An odd size is at least 1, so there is a last byte to take.
    if (record.size() % 2 != 0)
        std::printf("  odd byte: 0x%02X\n", record.back());
}

// Reads the next record whole, growing the area for a long record; false at the end or on a
// failure, with status telling which.
bool next_record(vorl::RecordReader& reader, std::vector<Byte>& area, std::size_t& length, RecordStatus& status)
{
    status = reader.read(area, length);
    // A record above the limit keeps the status too_long, and main reports it with its length.
    if (status == RecordStatus::too_long && reader.last_record_length() <= largest_record) {
        area.resize(reader.last_record_length());
        // The reader must step back over the record before it can be read again into the larger
        // area. If that fails, its status ends the loop in main.
        status = reader.backspace();
        if (status == RecordStatus::ok)
            status = reader.read(area, length);
    }
    return status == RecordStatus::ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorldump <record file>\n");
        return 2;
    }
    std::string path = argv[1];
    vorl::RecordReader reader;
    // Failures to open or read go to standard output, so they are part of the dump that a check
    // compares.
    if (!reader.open(path)) {
        std::printf("CANNOT OPEN: %s\n", reader.problem().c_str());
        return 1;
    }
    FileKind kind = kind_of(path);
    std::vector<Byte> area(64 * 1024);
    std::size_t length = 0;
    std::size_t number = 0;
    RecordStatus status = RecordStatus::ok;
    while (next_record(reader, area, length, status)) {
        // This view points into area, which next_record may move when it grows, so it is made anew
        // for each record.
        Record record(area.data(), length);
        ++number;
        switch (kind) {
        case FileKind::program:
            dump_program_record(number, record);
            break;
        case FileKind::canon:
            if (number == 1)
                dump_canon_record(record);
            else
                std::printf("  BAD CANON: record %zu follows the canon record\n", number);
            break;
        // clang-format off
        case FileKind::cl: dump_cl_record(number, record); break;
        case FileKind::other: dump_plain_record(number, record); break;
            // clang-format on
        }
    }
    // Reaching the end gives exit code 0 even when BAD lines were printed; a check has to look for
    // them in the text.
    if (status == RecordStatus::end_of_file) {
        if (kind == FileKind::canon && number == 0)
            std::printf("  BAD CANON: the file holds no record\n");
        return 0;
    }
    // The failing record was not counted, hence number + 1.
    if (status == RecordStatus::too_long)
        std::printf("DAMAGED FILE: record %zu of %zu bytes is longer than %zu\n", number + 1,
                    reader.last_record_length(), largest_record);
    else if (status == RecordStatus::damaged)
        std::printf("DAMAGED FILE: %s\n", reader.problem().c_str());
    else
        std::printf("READ FAILED: %s\n", reader.problem().c_str());
    return 1;
}
