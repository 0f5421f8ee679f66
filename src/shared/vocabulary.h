// The vocabulary store: the three word sections of VORL.TBL and the look-up of a word's ordinal.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorl {

struct ErrorReporter;

struct Vocabulary {
    static constexpr int store_size = 776;
    // Each section's words are stored each followed by the section's terminator.
    static constexpr char major_terminator = '/';
    static constexpr char minor_terminator = ',';
    static constexpr char function_terminator = '(';
    static constexpr int word_width = 8; // only the first 8 characters of a word count

    std::int16_t section1_start = 1; // major words
    std::int16_t section2_start = 1; // minor words
    std::int16_t section3_start = 1; // function words
    std::int16_t next_free = 1;
    std::array<char, store_size + 1> store{}; // indexed from 1; entry 0 unused

    // Look the candidate (word followed by the section's terminator) up in the section that
    // starts at section_start. On success gives the 0-based ordinal and the characters matched,
    // terminator included.
    bool find_word(std::string_view text, int section_start, int& ordinal, int& length) const;

    // The word of the given index (from 0) in the section of a word class: token::major_class
    // (words ending in "/"), minor_class (",") or function_class ("("). text receives its
    // characters, the terminator included, at most 8; length the characters before the
    // terminator (8 when none was met). False, text untouched, when the section ends first or
    // the class is none of the three.
    bool vocab_word_name(int word_class, int index, std::string& text, int& length) const;

    // The stored word of a code (512 + k, 768 + k, 1792 + k); empty when there is none.
    std::string word_of(int code) const;
};

enum class VocabularyLoad {
    loaded,    // all three sections read
    malformed, // a section was malformed or unreadable (the caller pauses with "WORDS")
    not_found, // VORL.TBL found nowhere; the message has been printed
};

// Reads one section (its opening line, the words, its closing line or the end of the file) and
// appends it to the store, each word followed by the terminator and the section by a NUL.
// False when the opening line is missing, on a read error, or when the section does not fit
// the store (more than 256 words or more than the store's characters); the console says why,
// except for a missing opening line, which the caller reports.
bool read_vocabulary_section(Vocabulary& vocabulary, std::istream& in, char terminator);

// Locates VORL.TBL (current directory, the program's directory, then the search path) and
// reads it into the store.
VocabularyLoad load_vocabulary(Vocabulary& vocabulary);

// The places tried for VORL.TBL, in order: the current directory, the program's directory, the
// share/vorl folder of an installed program (../share/vorl beside it), then each directory of
// $PATH (an empty entry is the current directory).
std::vector<std::string> vocabulary_file_candidates();

// Reads a vocabulary file from a given path (used by load_vocabulary and by tests); not_found,
// with nothing printed, when it cannot be opened.
VocabularyLoad load_vocabulary_file(Vocabulary& vocabulary, const std::string& path);

} // namespace vorl
