// The canon store: look-up by name, fetch, store with redefinition, and the canon data record.
#include "canon.h"

#include "error_reporter.h"
#include "record_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl {

Real real_from_words(Word low, Word high)
{
    std::uint32_t bits =
        static_cast<std::uint16_t>(low) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
    return std::bit_cast<Real>(bits);
}

void real_to_words(Real value, Word& low, Word& high)
{
    auto bits = std::bit_cast<std::uint32_t>(value);
    low = static_cast<Word>(bits & 0xFFFF);
    high = static_cast<Word>(bits >> 16);
}

void CanonEntry::set_header(Token name_key, Word type_word)
{
    words[0] = static_cast<Word>(name_key);
    words[1] = type_word;
}

Real CanonEntry::value(int n) const
{
    assert(n >= 1 && 2 * n + 1 < max_length);
    return real_from_words(words[static_cast<std::size_t>(2 * n)], words[static_cast<std::size_t>(2 * n + 1)]);
}

void CanonEntry::set_value(int n, Real v)
{
    assert(n >= 1 && 2 * n + 1 < max_length);
    real_to_words(v, words[static_cast<std::size_t>(2 * n)], words[static_cast<std::size_t>(2 * n + 1)]);
}

std::optional<Real> CanonEntry::checked_value(int n) const
{
    if (n < 1 || n > value_count())
        return std::nullopt;
    return value(n);
}

Word Canon::word(int index) const
{
    if (index < 0 || index > next_free() || index >= size)
        return 0;
    return words_[static_cast<std::size_t>(index)];
}

int Canon::lookup(Token name) const
{
    if (next_free() <= 1)
        return -1;
    return entry_of_[name];
}

int Canon::scan_lookup(Token name) const
{
    auto key = static_cast<Word>(name);
    int index = 1;
    while (index < next_free() && index + 1 < size) {
        if (words_[static_cast<std::size_t>(index)] == key)
            return index;
        int length = canon_type::length_of(words_[static_cast<std::size_t>(index + 1)]);
        // A zero length would never advance; loaded records are checked, so this is a guard only.
        if (length < 2)
            return -1;
        index += length;
    }
    return -1;
}

bool Canon::entry_at(int index, CanonEntry& slot) const
{
    if (index < 1 || index + 1 >= next_free())
        return false;
    int length = canon_type::length_of(words_[static_cast<std::size_t>(index + 1)]);
    if (length < 2 || index + length > next_free())
        return false;
    std::copy_n(words_.begin() + index, length, slot.words.begin());
    return true;
}

bool Canon::fetch(Token name, CanonEntry& slot) const
{
    int index = lookup(name);
    if (index < 0 || !entry_at(index, slot))
        return false;
    if (canon_type::code_of(slot.type()) == canon_type::spline_code && slot.length() != 6) {
        slot.set_header(name, canon_type::spline_reference);
        slot.words[2] = static_cast<Word>(name);
        slot.words[3] = static_cast<Word>(index);
        slot.set_value(2, 0.0f);
    }
    return true;
}

std::optional<Real> Canon::value(int index, int n) const
{
    if (index < 1 || index + 1 >= next_free())
        return std::nullopt;
    int length = canon_type::length_of(words_[static_cast<std::size_t>(index + 1)]);
    if (n < 1 || n > (length - 2) / 2 || index + length > next_free())
        return std::nullopt;
    return real_from_words(words_[static_cast<std::size_t>(index + 2 * n)],
                           words_[static_cast<std::size_t>(index + 2 * n + 1)]);
}

std::optional<Real> Canon::scalar_value(Token name) const
{
    int index = lookup(name);
    if (index < 1 || index > limit || words_[static_cast<std::size_t>(index + 1)] != canon_type::scalar)
        return std::nullopt;
    return value(index, 1);
}

bool Canon::store(const CanonEntry& entry, Word guard, ErrorReporter& errors)
{
    int length = entry.length();
    assert(length >= 2);
    if (length < 2)
        return false;
    if (words_[0] <= 1)
        words_[0] = 1;

    int index = lookup(entry.name());
    if (index >= 0) {
        Word existing = words_[static_cast<std::size_t>(index + 1)];
        if (entry.type() != canon_type::scalar && guard != existing)
            return errors.fail_with(msg::doubly_defined);
        // Name and type word stay. A scalar may land on a name of another kind: it then takes
        // that entry's first data words, never more than the entry has, so its neighbour is safe.
        int copied = std::min(length, canon_type::length_of(existing));
        std::copy(entry.words.begin() + 2, entry.words.begin() + copied, words_.begin() + index + 2);
        return true;
    }

    // The whole entry must fit below the limit; it is refused whole rather than left cut off,
    // so the canon never holds an entry that runs past its next-free index.
    int start = words_[0];
    if (start + length >= limit)
        return errors.fail_with(msg::canon_overflow);
    std::copy_n(entry.words.begin(), length, words_.begin() + start);
    entry_of_[entry.name()] = static_cast<std::int16_t>(start);
    words_[0] = static_cast<Word>(start + length);
    words_[static_cast<std::size_t>(start + length)] = 0;
    return true;
}

std::vector<std::int16_t> Canon::canon_record() const
{
    int n = next_free();
    std::vector<std::int16_t> record;
    record.reserve(static_cast<std::size_t>(std::max(n, 0)) + 1);
    record.push_back(static_cast<std::int16_t>(n));
    for (int i = 1; i <= n; ++i)
        record.push_back(i == n ? 0 : words_[static_cast<std::size_t>(i)]);
    return record;
}

bool Canon::load_canon_record(std::span<const std::int16_t> record, std::string& message)
{
    if (record.empty()) {
        message = msg::canon_record_empty.text;
        return false;
    }
    int n = record[0];
    if (n > limit) {
        message = msg::canon_record_too_many_words.fill({std::to_string(n), std::to_string(limit)});
        return false;
    }
    if (n > 0 && record.size() < static_cast<std::size_t>(n) + 1) {
        message = msg::canon_record_truncated.fill({std::to_string(record.size() - 1), std::to_string(n)});
        return false;
    }
    // Every entry must lie whole within words 1 to n - 1, so that look-ups and fetches stay
    // inside what was read.
    int index = 1;
    while (index < n) {
        if (index + 1 >= n) {
            message = msg::canon_entry_past_end.fill({std::to_string(index)});
            return false;
        }
        int length = canon_type::length_of(record[static_cast<std::size_t>(index + 1)]);
        if (length < 2) {
            message = msg::canon_entry_length.fill({std::to_string(index), std::to_string(length)});
            return false;
        }
        if (index + length > n) {
            message = msg::canon_entry_past_end.fill({std::to_string(index)});
            return false;
        }
        index += length;
    }

    words_.fill(0);
    words_[0] = static_cast<Word>(n);
    for (int i = 1; i <= n; ++i)
        words_[static_cast<std::size_t>(i)] = record[static_cast<std::size_t>(i)];
    index_entries();
    message.clear();
    return true;
}

void Canon::index_entries()
{
    entry_of_.fill(no_entry);
    // A record read back may hold a name twice; the scan from word 1 finds its first entry.
    for (int index = 1; index < next_free();
         index += canon_type::length_of(words_[static_cast<std::size_t>(index + 1)])) {
        auto key = static_cast<Token>(words_[static_cast<std::size_t>(index)]);
        if (entry_of_[key] == no_entry)
            entry_of_[key] = static_cast<std::int16_t>(index);
    }
}

Canon::FileWrite Canon::write_canon_file(const std::string& path) const
{
    RecordWriter file;
    if (!file.open(path))
        return FileWrite::not_opened;
    std::vector<std::int16_t> record = canon_record();
    bool written = file.write_words(record);
    if (file.close() && written)
        return FileWrite::written;
    // Only a plain file is removed: a name that leads to a device stays as it was.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(path.c_str());
    return FileWrite::not_written;
}

bool Canon::load_canon_file(const std::string& path, std::string& message)
{
    RecordReader file;
    if (!file.open(path)) {
        message = msg::canon_file_not_opened.text;
        return false;
    }
    // One word more than the largest sound record, so that a longer one shows as too long.
    std::vector<Word> area(static_cast<std::size_t>(limit) + 2);
    std::size_t count = 0;
    RecordStatus status = file.read_words(area, count);
    file.close();
    switch (status) {
    case RecordStatus::ok:
        break;
    case RecordStatus::end_of_file:
        message = msg::canon_file_empty.text;
        return false;
    case RecordStatus::too_long:
        message = msg::canon_record_larger_than_canon.text;
        return false;
    default:
        message = msg::canon_file_unreadable.fill({record_status_text(status)});
        return false;
    }
    return load_canon_record(std::span<const Word>(area.data(), count), message);
}

} // namespace vorl
