// The vocabulary store: loading VORL.TBL into its three sections and looking words up.
#include "vocabulary.h"

#include "platform.h"
#include "types.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <string_view>
#include <vector>

namespace vorl {

namespace {

constexpr int line_width = 8;          // only the first 8 characters of a line are read
constexpr int words_per_section = 256; // an ordinal must fit the low byte of its code
constexpr const char* table_name = "VORL.TBL";

enum class LineRead { line, end_of_file, error };

// One line of the table, as its first 8 characters, blank-padded. A longer line is read to its
// end and the rest dropped; a CR before the line feed (a table written on DOS) is dropped too.
LineRead read_table_line(std::istream& in, std::array<char, line_width>& text)
{
    text.fill(' ');
    // One character beyond the 8 read, so a CR right after them is still seen as the line end.
    constexpr int kept_size = line_width + 1;
    std::array<char, kept_size> kept{};
    int count = 0;
    bool any = false;
    for (;;) {
        std::istream::int_type c = in.get();
        if (c == std::istream::traits_type::eof()) {
            if (in.bad())
                return LineRead::error;
            if (!any)
                return LineRead::end_of_file;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // Counting stops one past the kept characters: a line that long has no CR to drop.
        if (count < kept_size)
            kept[static_cast<std::size_t>(count)] = static_cast<char>(c);
        if (count <= kept_size)
            ++count;
    }
    if (count >= 1 && count <= kept_size && kept[static_cast<std::size_t>(count - 1)] == '\r')
        --count;
    for (int i = 0; i < count && i < line_width; ++i)
        text[static_cast<std::size_t>(i)] = kept[static_cast<std::size_t>(i)];
    return LineRead::line;
}

char upper_case(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool append(Vocabulary& vocabulary, char c)
{
    if (vocabulary.next_free > Vocabulary::store_size)
        return false;
    vocabulary.store[static_cast<std::size_t>(vocabulary.next_free)] = c;
    ++vocabulary.next_free;
    return true;
}

bool report_input_error()
{
    std::cout << "\n\n INPUT ERROR ON VORL.TBL\n";
    platform::pause_for_reply("????");
    return false;
}

bool report_store_full()
{
    std::cout << " VORL.TBL TOO LARGE FOR THE VOCABULARY STORE\n";
    return false;
}

} // namespace

bool Vocabulary::find_word(std::string_view text, int section_start, int& ordinal, int& length) const
{
    char terminator = 0;
    if (section_start == section1_start)
        terminator = major_terminator;
    else if (section_start == section2_start)
        terminator = minor_terminator;
    else if (section_start == section3_start)
        terminator = function_terminator;
    else
        return false;
    if (section_start < 1 || section_start > store_size)
        return false;

    ordinal = 0;
    int p = section_start;
    int i = 1;
    while (i <= word_width) {
        length = i;
        char c = static_cast<std::size_t>(i) <= text.size() ? upper_case(text[static_cast<std::size_t>(i - 1)]) : '\0';
        if (p > store_size || store[static_cast<std::size_t>(p)] == '\0')
            return false;
        if (store[static_cast<std::size_t>(p)] == c) {
            if (c == terminator)
                return true;
            ++p;
            ++i;
            continue;
        }
        // This word differs: go past its terminator to the next word of the section.
        ++ordinal;
        while (p <= store_size && store[static_cast<std::size_t>(p)] != terminator) {
            if (store[static_cast<std::size_t>(p)] == '\0')
                return false;
            ++p;
        }
        if (p > store_size)
            return false;
        ++p;
        i = 1;
    }
    return true; // 8 characters matched: a word of 8 characters needs no terminator
}

bool Vocabulary::vocab_word_name(int word_class, int index, std::string& text, int& length) const
{
    int start = 0;
    char terminator = 0;
    switch (word_class) {
    case token::major_class:
        start = section1_start;
        terminator = major_terminator;
        break;
    case token::minor_class:
        start = section2_start;
        terminator = minor_terminator;
        break;
    case token::function_class:
        start = section3_start;
        terminator = function_terminator;
        break;
    default:
        return false;
    }
    if (index < 0 || start < 1)
        return false;
    int p = start;
    for (int skipped = 0; skipped < index; ++p) {
        if (p > store_size || store[static_cast<std::size_t>(p)] == '\0')
            return false;
        if (store[static_cast<std::size_t>(p)] == terminator)
            ++skipped;
    }
    if (p > store_size || store[static_cast<std::size_t>(p)] == '\0')
        return false;
    std::string word;
    int before = word_width;
    for (int i = 0; i < word_width && p <= store_size; ++i, ++p) {
        char c = store[static_cast<std::size_t>(p)];
        if (c == '\0')
            break;
        word += c;
        if (c == terminator) {
            before = i;
            break;
        }
    }
    text = word;
    length = before == word_width ? static_cast<int>(word.size()) : before;
    return true;
}

std::string Vocabulary::word_of(int code) const
{
    std::string text;
    int length = 0;
    if (code < 0 || !vocab_word_name(token::token_class(static_cast<Token>(code)),
                                     token::token_value(static_cast<Token>(code)), text, length))
        return {};
    return text.substr(0, static_cast<std::size_t>(length));
}

bool read_vocabulary_section(Vocabulary& vocabulary, std::istream& in, char terminator)
{
    std::array<char, line_width> line{};
    switch (read_table_line(in, line)) {
    case LineRead::line:
        break;
    case LineRead::end_of_file:
        std::cout << " VORL.TBL ENDS BEFORE THE SECTION OF \"" << terminator << "\"\n";
        return false;
    case LineRead::error:
        return report_input_error();
    }
    if (line[0] != terminator)
        return false;

    int words = 0;
    for (;;) {
        LineRead result = read_table_line(in, line);
        if (result == LineRead::error)
            return report_input_error();
        // The end of the file closes a section as its closing line does.
        if (result == LineRead::end_of_file || line[0] == terminator)
            return append(vocabulary, '\0') || report_store_full();

        if (++words > words_per_section) {
            std::cout << " VORL.TBL SECTION OF \"" << terminator << "\" HOLDS MORE THAN 256 WORDS\n";
            return false;
        }
        // A NUL would end the section early and a terminator would split the word in two, both
        // moving every later code, so either ends the word like a blank.
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == '\0' || c == terminator)
                break;
            if (!append(vocabulary, c))
                return report_store_full();
        }
        if (!append(vocabulary, terminator))
            return report_store_full();
    }
}

VocabularyLoad load_vocabulary_file(Vocabulary& vocabulary, const std::string& path)
{
    // A directory opens for reading on Linux but is no table; the search goes on past it.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return VocabularyLoad::not_found;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return VocabularyLoad::not_found;

    vocabulary.store.fill('\0');
    vocabulary.section1_start = 1;
    vocabulary.section2_start = 1;
    vocabulary.section3_start = 1;
    vocabulary.next_free = 1;
    if (!read_vocabulary_section(vocabulary, in, Vocabulary::major_terminator))
        return VocabularyLoad::malformed;
    vocabulary.section2_start = vocabulary.next_free;
    if (!read_vocabulary_section(vocabulary, in, Vocabulary::minor_terminator))
        return VocabularyLoad::malformed;
    vocabulary.section3_start = vocabulary.next_free;
    if (!read_vocabulary_section(vocabulary, in, Vocabulary::function_terminator))
        return VocabularyLoad::malformed;
    --vocabulary.next_free;
    return VocabularyLoad::loaded;
}

std::vector<std::string> vocabulary_file_candidates()
{
    std::vector<std::string> candidates{table_name};
    std::string directory = platform::program_directory();
    if (!directory.empty()) {
        candidates.push_back(directory + table_name);
        // An installed program in P/bin finds the table in P/share/vorl.
        candidates.push_back(directory + "../share/vorl/" + table_name);
    }
    std::string path = platform::search_path();
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = path.find(':', start);
        std::string entry = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (entry.empty())
            candidates.push_back(table_name);
        else
            candidates.push_back(entry + (entry.back() == '/' ? "" : "/") + table_name);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return candidates;
}

VocabularyLoad load_vocabulary(Vocabulary& vocabulary)
{
    for (const std::string& candidate : vocabulary_file_candidates()) {
        VocabularyLoad result = load_vocabulary_file(vocabulary, candidate);
        if (result != VocabularyLoad::not_found)
            return result;
    }
    std::cout << "      -[ UNABLE TO ACCESS \"VORL.TBL\" VOCABULARY ]-\n";
    return VocabularyLoad::not_found;
}

} // namespace vorl
