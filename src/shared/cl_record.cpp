// The CL record's fields and words, and the bounded reader that the plotter and COPY share.
#include "cl_record.h"

#include "error_reporter.h"
#include "platform.h"
#include "record_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vorl::cl {

namespace {

// Half 0 gives the low 16 bits and any other half the high ones: 1.0 is 0x3F800000, so half 0 is
// 0x0000 and half 1 is 0x3F80.
std::uint16_t word_bits(Real value, int half)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::uint16_t>(half == 0 ? bits & 0xFFFFu : bits >> 16);
}

Real real_from(Word low, Word high)
{
    // Both halves pass through an unsigned 16-bit type first; a low word with its top bit set
    // would otherwise sign-extend and overwrite the high half.
    std::uint32_t bits =
        static_cast<std::uint16_t>(low) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
    Real value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Does no bounds check: the caller must have made sure that bytes 2 * index and 2 * index + 1
// exist.
Word get_word(std::span<const std::uint8_t> bytes, std::size_t index)
{
    return static_cast<Word>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

bool in_data(int k) { return k >= 1 && k <= buffer_data_words; }

// Fills the area from the words after L (sequence, type, subtype, ISN, data).
void take_rest(std::span<const std::uint8_t> rest, int length_word, ClRecord& area)
{
    // The length word must have passed length_fits_area, or the loop below could run past data.
    // Words after N keep what an earlier record left there.
    area.n = length_word - header_words;
    area.sequence = get_word(rest, 0);
    area.type = get_word(rest, 1);
    area.subtype = get_word(rest, 2);
    area.isn = get_word(rest, 3);
    for (int k = 1; k <= area.n; ++k)
        area.data[static_cast<std::size_t>(k - 1)] = get_word(rest, static_cast<std::size_t>(k + 3));
}

// The lower bound guarantees the four header words that take_rest reads; the upper one keeps the
// data inside the area and the rest inside the scratch buffer.
bool length_fits_area(int length_word) { return length_word >= header_words && length_word <= max_record_words; }

template <typename File>
ClReadStatus read_two_steps(File& file, ClRecord& area)
{
    Word first = 0;
    RecordStatus status = file.read_first_word(first);
    if (status == RecordStatus::end_of_file)
        return ClReadStatus::end_of_file;
    if (status == RecordStatus::too_short)
        return ClReadStatus::refused;
    if (status != RecordStatus::ok)
        return ClReadStatus::damaged;
    // A record begun and not finished is skipped by the next read.
    if (!length_fits_area(first))
        return ClReadStatus::refused;
    // The rest goes to a scratch area first, so a failed read leaves the record area as it was.
    std::array<std::uint8_t, 2 * (max_record_words - 1)> rest{};
    // L counts itself, and that word has already been read: L = 5 leaves 8 bytes, L = 520 leaves
    // 1038, exactly the scratch buffer.
    std::size_t expected = 2 * static_cast<std::size_t>(first - 1);
    std::size_t length = 0;
    status = file.read_rest(std::span<std::uint8_t>(rest.data(), expected), length);
    // A record that is too long passes here on purpose, so that the next test answers refused and
    // the caller may read on; other failures mean damaged.
    if (status != RecordStatus::ok && status != RecordStatus::too_long)
        return ClReadStatus::damaged;
    // The length word must tell the record's own size: shorter or longer means damage.
    if (status == RecordStatus::too_long || length != expected || file.last_record_length() != expected + 2)
        return ClReadStatus::refused;
    take_rest(std::span<const std::uint8_t>(rest.data(), expected), first, area);
    return ClReadStatus::ok;
}

} // namespace

// Sequence, ISN and the old data words stay; with N at 0 the add functions write over the data
// from word 1.
void ClRecord::start(int record_type, int record_subtype)
{
    type = record_type;
    subtype = record_subtype;
    n = 0;
}

// The bound is the buffer, not N, so a position after N gives whatever word is stored there.
Word ClRecord::word(int k) const { return in_data(k) ? data[static_cast<std::size_t>(k - 1)] : Word{0}; }

// N does not move here; only the add functions advance it.
void ClRecord::set_word(int k, Word value)
{
    if (in_data(k))
        data[static_cast<std::size_t>(k - 1)] = value;
}

Real ClRecord::real(int k) const { return real_from(word(2 * k - 1), word(2 * k)); }

void ClRecord::set_real(int k, Real value)
{
    set_word(2 * k - 1, static_cast<Word>(word_bits(value, 0)));
    set_word(2 * k, static_cast<Word>(word_bits(value, 1)));
}

// The zero second word is what slot_is_minor tests for, so index 0 would read back as the real
// 0.0.
void ClRecord::set_minor(int k, int index)
{
    set_word(2 * k - 1, static_cast<Word>(index));
    set_word(2 * k, 0);
}

bool ClRecord::add_word(Word value)
{
    if (n < 0 || n >= max_data_words)
        return false;
    data[static_cast<std::size_t>(n)] = value;
    ++n;
    return true;
}

bool ClRecord::add_real(Real value)
{
    // Room for both halves is tested first, so neither add_word below can fail and leave half a
    // real: at N = 514 one word would fit, but the real is refused.
    if (n < 0 || n + 2 > max_data_words)
        return false;
    add_word(static_cast<Word>(word_bits(value, 0)));
    add_word(static_cast<Word>(word_bits(value, 1)));
    return true;
}

bool ClRecord::add_minor(int index)
{
    if (n < 0 || n + 2 > max_data_words)
        return false;
    add_word(static_cast<Word>(index));
    add_word(0);
    return true;
}

bool ClRecord::add_point(Real x, Real y, Real z)
{
    // The whole point is tested at once: after 85 points N is 510, and a further one would need
    // 516 words, so nothing of it is stored.
    if (n < 0 || n + words_per_point > max_data_words)
        return false;
    add_real(x);
    add_real(y);
    add_real(z);
    return true;
}

std::vector<std::uint8_t> encode_record(const ClRecord& record)
{
    assert(record.n >= 0 && record.n <= max_data_words);
    // Words past the buffer would read as 0; a negative N gives the header alone.
    int data_words = std::clamp(record.n, 0, buffer_data_words);
    // Sized from N and zero-filled, so the byte count agrees with the length word even where fewer
    // data words are copied.
    std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(std::max(record.n, 0) + header_words));
    std::uint8_t* next = bytes.data();
    auto put = [&next](int value) {
        auto bits = static_cast<std::uint16_t>(value);
        *next++ = static_cast<std::uint8_t>(bits & 0xFF);
        *next++ = static_cast<std::uint8_t>(bits >> 8);
    };
    put(record.n + header_words);
    put(record.sequence);
    put(record.type);
    put(record.subtype);
    put(record.isn);
    for (int k = 1; k <= data_words; ++k)
        put(record.data[static_cast<std::size_t>(k - 1)]);
    return bytes;
}

bool decode_record(std::span<const std::uint8_t> bytes, ClRecord& area)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    int length_word = get_word(bytes, 0);
    if (!length_fits_area(length_word) || bytes.size() != 2 * static_cast<std::size_t>(length_word))
        return false;
    // Dropping the length word leaves the same layout that read_two_steps hands over, sequence
    // first.
    take_rest(bytes.subspan(2), length_word, area);
    return true;
}

ClReadStatus read_cl_record(RecordFile& file, ClRecord& area) { return read_two_steps(file, area); }

ClReadStatus read_cl_record(RecordReader& file, ClRecord& area) { return read_two_steps(file, area); }

std::string cl_read_problem(const std::string& path, ClReadStatus status, int record, const std::string& damage)
{
    switch (status) {
    case ClReadStatus::ok:
        break;
    case ClReadStatus::end_of_file:
        // The number is that of the read that failed, so an end at record 1 means nothing was
        // read, and an end at record 8 means 7 records were.
        if (record == 1)
            return path + ": the file holds no records: it is not a CL data file";
        return path + ": the file ends after record " + std::to_string(record - 1) +
               " without the end record (FIN): it is truncated or not complete";
    case ClReadStatus::refused:
        return path + ": record " + std::to_string(record) +
               " is not a CL record: its length word disagrees with its size (is it a CL data file? a .PRO or "
               ".CAN file is not)";
    case ClReadStatus::damaged:
        return path + ": record " + std::to_string(record) + " is damaged: " + damage;
    }
    return {};
}

ClReadStatus cl_read_record(RecordReader& file, ClRecord& area, ErrorReporter& errors, const PauseFn& pause)
{
    ClReadStatus status = read_cl_record(file, area);
    if (status == ClReadStatus::ok) {
        // Set on success only: after a failed read the reporter keeps the ISN of the last good
        // record.
        errors.isn = area.isn;
        return status;
    }
    errors.report_error(msg::cl_file_read_failed);
    // An empty function means no pause; calling one would throw.
    if (pause)
        pause("CONTINUE?");
    return status;
}

ClReadStatus cl_read_record(RecordReader& file, ClRecord& area, ErrorReporter& errors)
{
    return cl_read_record(file, area, errors, platform::pause_for_reply);
}

} // namespace vorl::cl
