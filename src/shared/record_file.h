// Unformatted record files (.PRO, .CAN, .CLF, work files): framing, reading, positioning, writing.
#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorl {

// On disk every record is framed as a 4-byte little-endian byte count, the bytes, and the same
// count again; the trailing count is what lets a reader step back one record. Inside a record
// integers are 16-bit little-endian words and REALs 32-bit IEEE, low half first.

using Byte = std::uint8_t;

enum class RecordStatus {
    ok,
    end_of_file, // no record left: the position is at the end of the data
    damaged,     // the framing cannot be trusted (counts disagree, absurd, or past the file's end)
    too_long,    // a sound record that does not fit the caller's area; the position is after it
    too_short,   // a sound record that ends before the words asked for; the position is after it
    io_error,    // the operating system refused, or the file is not open for this
};

// "ok", "end of file", "damaged record", ...: for diagnostics.
const char* record_status_text(RecordStatus status);

// Builds one record in memory, in file byte order.
class RecordBuilder {
public:
    void put_word(Word value);
    void put_token(Token value);
    void put_real(Real value);
    void put_bytes(std::span<const Byte> bytes);
    void clear() { bytes_.clear(); }

    std::span<const Byte> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<Byte> bytes_;
};

// Values of a record buffer by word index counted from 0; nothing when the record ends first.
// A REAL at index i occupies words i and i + 1.
std::size_t word_count(std::span<const Byte> record);
std::optional<Word> word_at(std::span<const Byte> record, std::size_t index);
std::optional<Token> token_at(std::span<const Byte> record, std::size_t index);
std::optional<Real> real_at(std::span<const Byte> record, std::size_t index);

// Takes words and REALs from a record buffer one after another; a get past the end answers false
// and leaves the value and the cursor unchanged.
class RecordCursor {
public:
    explicit RecordCursor(std::span<const Byte> record) : record_(record) {}

    bool get_word(Word& value);
    bool get_token(Token& value);
    bool get_real(Real& value);
    bool skip_words(std::size_t count);

    std::size_t word_index() const { return offset_ / 2; }
    std::size_t remaining_bytes() const { return record_.size() - offset_; }
    bool at_end() const { return offset_ == record_.size(); }

private:
    std::span<const Byte> record_;
    std::size_t offset_ = 0;
};

enum class OpenMode {
    read,   // must exist; read only
    create, // created or replaced; read and write
    update, // kept if it exists, created otherwise; read and write from its start
};

// A place between two records of a file, to come back to without reading the records before it.
struct RecordPlace {
    std::uint64_t offset = 0; // of the next record's leading count
    std::size_t index = 0;    // records before it
};

// One record file with its position. Reading and writing follow sequential-file rules: a write
// goes at the current position and the record written becomes the last one of the file, so a
// file can be read, stepped back and then continued from the last record read.
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    bool open(const std::string& path, OpenMode mode);
    // A read/write work file without a name; it disappears when closed or when the process ends.
    bool open_scratch();
    bool is_open() const { return fd_ >= 0; }
    // False when the system reports a failure on closing (data may be lost).
    bool close();

    // A whole record into the caller's area; length receives the bytes (or words) stored.
    RecordStatus read(std::span<Byte> area, std::size_t& length);
    RecordStatus read_words(std::span<Word> area, std::size_t& count);

    // The two-step read: the first word of the next record, then the rest of the same record.
    // Any other operation between the two steps skips the rest, as a finished read does.
    RecordStatus read_first_word(Word& first);
    RecordStatus read_rest(std::span<Byte> area, std::size_t& length);
    RecordStatus read_rest_words(std::span<Word> area, std::size_t& count);

    RecordStatus rewind();
    // Steps back over the record before the current position; at the start of the file it does
    // nothing. After a first word it steps back to the start of that record.
    RecordStatus backspace();
    // Drops every record after the current position.
    bool truncate_after_current();

    // The place before the next record (after a begun two-step read, the place after its record),
    // and a return to a place taken from this file. A place past the end is refused as damaged.
    RecordPlace place() const;
    RecordStatus seek(RecordPlace place);
    // True when the next read would meet the end of the file.
    bool at_end() const;

    // Writes one record; false (with problem() set) when it could not be written whole, and the
    // file is then as it was before the call.
    bool write(std::span<const Byte> bytes);
    bool write(const RecordBuilder& record) { return write(record.bytes()); }
    bool write_words(std::span<const Word> words);

    // Records before the current position (a begun two-step read counts its record).
    std::size_t record_index() const { return index_; }
    // Byte count of the record last met by a read, also when it was too long for the area.
    std::size_t last_record_length() const { return last_length_; }
    // What went wrong in the last failing call, for messages.
    const std::string& problem() const { return problem_; }

private:
    struct Frame {
        std::uint64_t data = 0;   // offset of the first byte of the record
        std::uint64_t length = 0; // bytes of the record
        std::uint64_t end = 0;    // offset after the trailing count
    };

    RecordStatus next_frame(Frame& frame);
    RecordStatus fail(RecordStatus status, std::string why);
    RecordStatus read_at(std::uint64_t offset, Byte* into, std::size_t count);
    RecordStatus read_direct(std::uint64_t offset, Byte* into, std::size_t count);
    // A file just opened: reading and writing start at its beginning.
    void take_descriptor(int fd, bool writable, std::uint64_t size);
    void forget_window()
    {
        window_length_ = 0;
        window_fill_ = first_window_bytes;
    }
    RecordStatus finish_rest(Frame frame, std::span<Byte> area, std::size_t& length);
    void finish_record();

    int fd_ = -1;
    bool writable_ = false;
    std::uint64_t size_ = 0;     // bytes in the file, kept as it is written
    std::uint64_t position_ = 0; // start of the next record
    std::size_t index_ = 0;
    std::size_t last_length_ = 0;
    bool in_record_ = false; // a first word was read; rest_ is the remainder of that record
    Frame rest_;
    std::string problem_;
    // Read-ahead: bytes window_start_ .. + window_length_ of the file as last read. Reading a
    // record takes three framing steps; the window serves them from one system call. Anything
    // that changes the file empties it.
    std::vector<Byte> window_;
    std::vector<Byte> frame_; // the record being written with its two counts, kept for reuse
    std::uint64_t window_start_ = 0;
    std::size_t window_length_ = 0;
    // The read-ahead starts small after a write or a jump and doubles while reads go on in order:
    // the copy statement reads a few records at a place it knows, where reading far ahead would
    // cost more than the records.
    static constexpr std::size_t first_window_bytes = 4 * 1024;
    std::size_t window_fill_ = first_window_bytes; // bytes the next read-ahead asks for
};

// The reading side alone (the program data file, the canon data file, the plotter's CL file).
class RecordReader : private RecordFile {
public:
    bool open(const std::string& path) { return RecordFile::open(path, OpenMode::read); }
    using RecordFile::backspace;
    using RecordFile::close;
    using RecordFile::is_open;
    using RecordFile::last_record_length;
    using RecordFile::problem;
    using RecordFile::read;
    using RecordFile::read_first_word;
    using RecordFile::read_rest;
    using RecordFile::read_rest_words;
    using RecordFile::read_words;
    using RecordFile::record_index;
    using RecordFile::rewind;
};

// The writing side alone: a file created or replaced and written from its start.
class RecordWriter : private RecordFile {
public:
    bool open(const std::string& path) { return RecordFile::open(path, OpenMode::create); }
    using RecordFile::close;
    using RecordFile::is_open;
    using RecordFile::problem;
    using RecordFile::record_index;
    using RecordFile::write;
    using RecordFile::write_words;
};

} // namespace vorl
