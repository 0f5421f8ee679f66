// The canon: the flat store of every named item in canonical form, and its data record.
#pragma once

#include "types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorl {

struct ErrorReporter;

// Type words of the canonical forms; kinds are told by the whole word, splines and patterns by
// their high byte.
namespace canon_type {
constexpr Word point = 0x0008;
constexpr Word line = 0x010A; // lines and planes alike
constexpr Word circle = 0x0210;
constexpr Word vector = 0x0308;
constexpr Word matrix = 0x041A;
constexpr Word scalar = 0x2104;
constexpr Word spline_reference = 0x0506;
constexpr int spline_code = 0x05;
constexpr int pattern_code = 0x3C;

constexpr int code_of(Word type) { return (static_cast<std::uint16_t>(type) >> 8) & 0xFF; }
constexpr int length_of(Word type) { return static_cast<std::uint16_t>(type) & 0xFF; }
constexpr Word make(int code, int length) { return static_cast<Word>(code * 256 + length); }
} // namespace canon_type

// One canon entry held outside the canon: a work slot or the definition buffer. Word 0 is the
// name key, word 1 the type word, data from word 2; REAL n (from 1) sits in words 2n and 2n + 1.
struct CanonEntry {
    static constexpr int max_length = 255; // the length must fit the low byte of the type word
    std::array<Word, max_length> words{};

    Token name() const { return static_cast<Token>(words[0]); }
    Word type() const { return words[1]; }
    int length() const { return canon_type::length_of(words[1]); }
    int value_count() const { return length() >= 2 ? (length() - 2) / 2 : 0; }

    // Sets name, type word and length at once; the data words are left as they are.
    void set_header(Token name_key, Word type_word);

    // REAL value n, 1 to value_count(); the reader checks n against the words that exist.
    Real value(int n) const;
    void set_value(int n, Real v);
    std::optional<Real> checked_value(int n) const;
};

// REAL halves as the canon keeps them: the low half of the IEEE word first.
Real real_from_words(Word low, Word high);
void real_to_words(Real value, Word& low, Word& high);

class Canon {
public:
    // Entries may occupy words 1 to 32699: a store fails as soon as word 0 would reach 32700.
    static constexpr int limit = 32700;
    static constexpr int size = limit + 8;

    // Word 0 is -1 before the first store: nothing stored yet.
    Canon()
    {
        words_[0] = -1;
        entry_of_.fill(no_entry);
    }

    int next_free() const { return words_[0]; }
    bool has_entries() const { return next_free() > 1; }

    // Word at an index; 0 outside 0 .. next_free (no index reads past the store).
    Word word(int index) const;

    // Index of the entry named by the key; -1 when there is none. The same entry as the scan
    // from word 1 finds (scan_lookup), taken from the index kept beside the store.
    int lookup(Token name) const;
    int scan_lookup(Token name) const;

    // Copies the entry at an index into a slot; false when no whole entry lies there.
    bool entry_at(int index, CanonEntry& slot) const;

    // Copies the named entry into a slot; a spline becomes a six-word reference to it (its data
    // is read from the canon by index). False, with no message, when the name is unknown.
    // The reference-system conversion of fetched geometry is the caller's (argument access).
    bool fetch(Token name, CanonEntry& slot) const;

    // Value n (from 1) of the entry at an index, when the entry has that many values.
    std::optional<Real> value(int index, int n) const;

    // The value of a named scalar, for the lexer's substitution of scalars in arguments.
    std::optional<Real> scalar_value(Token name) const;

    // Stores the entry; guard is the type word an existing entry may have for a redefinition
    // (0 when the statement allowed none). Reports "DOUBLY DEFINED" or "CANON OVERFLOW" and
    // answers whether the entry was stored.
    bool store(const CanonEntry& entry, Word guard, ErrorReporter& errors);

    // The canon data record: n = word 0, then words 1 to n (the last is the free word, 0).
    std::vector<std::int16_t> canon_record() const;

    // Replaces the canon by a record read back. A record that is empty, truncated, larger than
    // the store, or whose entries run past its end is refused with a message and leaves the
    // canon as it was.
    bool load_canon_record(std::span<const std::int16_t> record, std::string& message);

    // The canon data file: one record holding canon_record(). A file that was created but could
    // not be written whole (a full disk) is removed, so no partial canon is left to be read;
    // loading gives a message when the file cannot be opened or its record is unusable, and
    // then leaves the canon as it was.
    enum class FileWrite { written, not_opened, not_written };
    FileWrite write_canon_file(const std::string& path) const;
    bool load_canon_file(const std::string& path, std::string& message);

private:
    static constexpr std::int16_t no_entry = -1;

    void index_entries();

    std::array<Word, size> words_{};
    // The first entry of every name key, beside the store: entries are only appended, and a
    // redefinition overwrites in place, so the first entry of a name never moves.
    std::array<std::int16_t, 65536> entry_of_{};
};

} // namespace vorl
