// Record files on POSIX descriptors: one pwrite per record, so write failures show at once; reads ahead.
#include "record_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vorl {

namespace {

// Counts above this would be negative as the signed 32-bit value the framing holds.
constexpr std::uint64_t max_count = std::numeric_limits<std::int32_t>::max();

// A few hundred CL records or statement records per read.
constexpr std::size_t window_size = 64 * 1024;

// Assembles the value from single bytes, low byte first, so neither the host's byte order nor the
// alignment of p matters: bytes 5, 1, 0, 0 give 5 + 256 = 261.
std::uint32_t get_u32(const Byte* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void put_u32(Byte* p, std::uint32_t value)
{
    p[0] = static_cast<Byte>(value);
    p[1] = static_cast<Byte>(value >> 8);
    p[2] = static_cast<Byte>(value >> 16);
    p[3] = static_cast<Byte>(value >> 24);
}

std::uint16_t get_u16(const Byte* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Reads errno, so it has to be called before any other system call can change it.
std::string system_error() { return std::strerror(errno); }

// Callers pass index_ + 1: index_ counts the records already passed, so the text numbers records
// from 1.
std::string at_byte(std::size_t record, std::uint64_t offset)
{
    return "record " + std::to_string(record) + " at byte " + std::to_string(offset);
}

} // namespace

const char* record_status_text(RecordStatus status)
{
    switch (status) {
    // clang-format off
    case RecordStatus::ok: return "ok";
    case RecordStatus::end_of_file: return "end of file";
    case RecordStatus::damaged: return "damaged record";
    case RecordStatus::too_long: return "record too long for its area";
    case RecordStatus::too_short: return "record too short";
    case RecordStatus::io_error: return "input/output error";
        // clang-format on
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return "unknown status";
}

void RecordBuilder::put_word(Word value) { put_token(static_cast<Token>(value)); }

void RecordBuilder::put_token(Token value)
{
    bytes_.push_back(static_cast<Byte>(value));
    bytes_.push_back(static_cast<Byte>(value >> 8));
}

// The bit pattern is stored low byte first, without rounding or conversion: 1.0f is 0x3F800000 and
// goes out as 00 00 80 3F. real_at and get_real reverse this exactly.
void RecordBuilder::put_real(Real value)
{
    Byte raw[4];
    put_u32(raw, std::bit_cast<std::uint32_t>(value));
    bytes_.insert(bytes_.end(), raw, raw + 4);
}

void RecordBuilder::put_bytes(std::span<const Byte> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

// An odd last byte is not counted, so token_at and real_at, which check against this count, never
// reach it.
std::size_t word_count(std::span<const Byte> record) { return record.size() / 2; }

std::optional<Word> word_at(std::span<const Byte> record, std::size_t index)
{
    std::optional<Token> raw = token_at(record, index);
    if (!raw)
        return std::nullopt;
    return static_cast<Word>(*raw);
}

std::optional<Token> token_at(std::span<const Byte> record, std::size_t index)
{
    if (index >= word_count(record))
        return std::nullopt;
    return get_u16(record.data() + 2 * index);
}

// The index counts words, not reals, because a real may start at any word. In a record of 3 words
// index 1 is the last that works, covering words 1 and 2.
std::optional<Real> real_at(std::span<const Byte> record, std::size_t index)
{
    // The size test comes first: with fewer than 2 words the unsigned subtraction would wrap round
    // to a huge limit and let the index through.
    if (word_count(record) < 2 || index > word_count(record) - 2)
        return std::nullopt;
    return std::bit_cast<Real>(get_u32(record.data() + 2 * index));
}

bool RecordCursor::get_word(Word& value)
{
    Token raw;
    if (!get_token(raw))
        return false;
    value = static_cast<Word>(raw);
    return true;
}

// On failure neither the value nor the offset changes, so the caller can still try a shorter item
// or ask what remains. get_word and get_real keep the same rule.
bool RecordCursor::get_token(Token& value)
{
    if (remaining_bytes() < 2)
        return false;
    value = get_u16(record_.data() + offset_);
    offset_ += 2;
    return true;
}

bool RecordCursor::get_real(Real& value)
{
    if (remaining_bytes() < 4)
        return false;
    value = std::bit_cast<Real>(get_u32(record_.data() + offset_));
    offset_ += 4;
    return true;
}

bool RecordCursor::skip_words(std::size_t count)
{
    // Dividing the remaining bytes, rather than doubling count, keeps a huge count from
    // overflowing and passing the test.
    if (count > remaining_bytes() / 2)
        return false;
    offset_ += 2 * count;
    return true;
}

// The result of close is dropped here; a caller that must know whether closing succeeded has to
// call close itself first.
RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

// Closes the descriptor held so far, then takes over the other file's descriptor together with its
// place, window and any half-read record, so reading goes on where the other stood.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        writable_ = other.writable_;
        size_ = other.size_;
        position_ = other.position_;
        index_ = other.index_;
        last_length_ = other.last_length_;
        in_record_ = other.in_record_;
        rest_ = other.rest_;
        problem_ = std::move(other.problem_);
        window_ = std::move(other.window_);
        frame_ = std::move(other.frame_);
        window_start_ = other.window_start_;
        window_fill_ = other.window_fill_;
        // The window's bytes have moved away, so the source must not go on claiming that it holds
        // any.
        window_length_ = std::exchange(other.window_length_, 0);
    }
    return *this;
}

// Whatever was open is closed first, so after a failure the object is closed, with the reason in
// problem_. On success the position is 0 in every mode: after `update`, a write without a prior
// seek or read cuts off the existing records.
bool RecordFile::open(const std::string& path, OpenMode mode)
{
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
    // clang-format off
    case OpenMode::read: flags |= O_RDONLY; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::update: flags |= O_RDWR | O_CREAT; break;
        // clang-format on
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        problem_ = path + ": " + system_error();
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        // The message is built before the descriptor is closed, because closing may change errno.
        problem_ = path + ": " + (S_ISDIR(status.st_mode) ? std::string("is a directory") : system_error());
        ::close(fd);
        return false;
    }
    take_descriptor(fd, mode != OpenMode::read,
                    S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0);
    return true;
}

bool RecordFile::open_scratch()
{
    close();
    const char* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset. mkstemp replaces the six X characters in
    // place, which is why it gets the string's own writable data.
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vorl-work-XXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        problem_ = name + ": " + system_error();
        return false;
    }
    // Unlinked at once: the work file has no name and cannot outlive the run.
    ::unlink(name.c_str());
    take_descriptor(fd, true, 0);
    return true;
}

// Puts the state back to that of a freshly opened file. The window is forgotten as well, since its
// bytes came from an earlier descriptor and would otherwise answer reads of the new one.
void RecordFile::take_descriptor(int fd, bool writable, std::uint64_t size)
{
    fd_ = fd;
    forget_window();
    writable_ = writable;
    size_ = size;
    position_ = 0;
    index_ = 0;
    last_length_ = 0;
    in_record_ = false;
    problem_.clear();
}

// Closing a file that is not open succeeds, so open, the destructor and move assignment can call
// this freely.
bool RecordFile::close()
{
    if (fd_ < 0)
        return true;
    int result = ::close(fd_);
    // Cleared even when ::close failed: on Linux the number is released anyway and may soon belong
    // to another file, so it must not be closed twice.
    fd_ = -1;
    forget_window();
    in_record_ = false;
    if (result != 0) {
        problem_ = system_error();
        return false;
    }
    return true;
}

RecordStatus RecordFile::fail(RecordStatus status, std::string why)
{
    problem_ = std::move(why);
    return status;
}

// Serves small reads from the window and refills it on a miss; next_frame and finish_rest read
// through it. The window lies over file offsets, not records, so a leading count, its data and the
// trailing count often come from one pread.
RecordStatus RecordFile::read_at(std::uint64_t offset, Byte* into, std::size_t count)
{
    // Written with subtractions so that offset + count cannot overflow. With a window of 500 bytes
    // from offset 1000, 100 bytes at 1400 are inside (100 <= 500 - 400), but 101 are not.
    auto inside = [&] {
        return offset >= window_start_ && offset - window_start_ <= window_length_ &&
               count <= window_length_ - (offset - window_start_);
    };
    // A read of more than 32768 bytes goes straight to the caller's area, which saves copying it
    // and leaves the present window in place.
    if (count > window_size / 2)
        return read_direct(offset, into, count);
    if (!inside()) {
        window_.resize(window_size);
        // Emptied before the read, so that after a failure the window does not pass off old bytes
        // as those at the new offset.
        window_length_ = 0;
        window_start_ = offset;
        // At least the bytes asked for, otherwise the current fill. The fill doubles at each miss
        // up to window_size, so sequential reading soon uses large blocks while a few scattered
        // reads stay cheap.
        std::size_t ahead = std::max(window_fill_, count);
        window_fill_ = std::min(2 * window_fill_, window_size);
        ssize_t n;
        do
            n = ::pread(fd_, window_.data(), ahead, static_cast<off_t>(offset));
        while (n < 0 && errno == EINTR);
        if (n > 0)
            window_length_ = static_cast<std::size_t>(n);
        // A short or failed read ahead is judged by the direct read, with its own message.
        if (!inside())
            return read_direct(offset, into, count);
    }
    std::memcpy(into, window_.data() + (offset - window_start_), count);
    return RecordStatus::ok;
}

// Loops because pread may deliver less than was asked. It succeeds only with all count bytes; a
// file that ends sooner, for instance because it shrank after being opened, is reported as
// damaged.
RecordStatus RecordFile::read_direct(std::uint64_t offset, Byte* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(RecordStatus::io_error, system_error());
        }
        if (n == 0)
            return fail(RecordStatus::damaged, "the file ended inside " + at_byte(index_ + 1, offset));
        done += static_cast<std::size_t>(n);
    }
    return RecordStatus::ok;
}

void RecordFile::finish_record()
{
    // A read that took only the first word is over: the position is after its record.
    if (in_record_) {
        position_ = rest_.end;
        in_record_ = false;
    }
}

// Checks the frame at position_ and reports where its parts lie, moving nothing; the callers
// advance. A record of 10 bytes at position 100 has its leading count at 100, data at 104,
// trailing count at 114 and end at 118.
RecordStatus RecordFile::next_frame(Frame& frame)
{
    if (fd_ < 0)
        return fail(RecordStatus::io_error, "the file is not open");
    // Must come before the subtraction below, which would wrap if the position were past the end.
    if (position_ >= size_)
        return fail(RecordStatus::end_of_file, "end of file");
    std::uint64_t remaining = size_ - position_;
    // Only a damaged record needs the text: every read passes here.
    auto where = [&] { return at_byte(index_ + 1, position_); };
    if (remaining < 4)
        return fail(RecordStatus::damaged,
                    where() + ": the file ends inside the record count (" + std::to_string(remaining) + " bytes left)");
    Byte raw[4];
    if (RecordStatus status = read_at(position_, raw, 4); status != RecordStatus::ok)
        return status;
    std::uint32_t count = get_u32(raw);
    if (count > max_count)
        return fail(RecordStatus::damaged,
                    where() + ": impossible record count " + std::to_string(static_cast<std::int32_t>(count)));
    // The 8 bytes are the two counts. count is at most 2147483647 here, so adding 8 still fits in
    // 32 bits; the check above has to stay first.
    if (count + 8 > remaining)
        return fail(RecordStatus::damaged, where() + ": a record of " + std::to_string(count) +
                                               " bytes runs past the end of the file (" + std::to_string(size_) +
                                               " bytes)");
    // The trailing count is compared before any data is handed out, so a broken frame never
    // reaches the caller's area.
    if (RecordStatus status = read_at(position_ + 4 + count, raw, 4); status != RecordStatus::ok)
        return status;
    std::uint32_t trailing = get_u32(raw);
    if (trailing != count)
        return fail(RecordStatus::damaged, where() + ": leading count " + std::to_string(count) +
                                               " and trailing count " + std::to_string(trailing) + " disagree");
    frame.data = position_ + 4;
    frame.length = count;
    frame.end = position_ + 8 + count;
    return RecordStatus::ok;
}

// Copies what fits and moves past the whole record even when it was cut short, so after too_long
// the next read starts at the next record. If the read itself fails, position_ and length stay as
// they were.
RecordStatus RecordFile::finish_rest(Frame frame, std::span<Byte> area, std::size_t& length)
{
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frame.length, area.size()));
    if (RecordStatus status = read_at(frame.data, area.data(), count); status != RecordStatus::ok)
        return status;
    length = count;
    position_ = frame.end;
    in_record_ = false;
    if (frame.length > area.size())
        return fail(RecordStatus::too_long, "a record of " + std::to_string(frame.length) + " bytes does not fit " +
                                                std::to_string(area.size()));
    return RecordStatus::ok;
}

RecordStatus RecordFile::read(std::span<Byte> area, std::size_t& length)
{
    finish_record();
    Frame frame;
    if (RecordStatus status = next_frame(frame); status != RecordStatus::ok)
        return status;
    // The full length in the file, kept even when the area is smaller and only part of the record
    // is delivered.
    last_length_ = static_cast<std::size_t>(frame.length);
    RecordStatus status = finish_rest(frame, area, length);
    // A record too long for its area has still been passed, so it counts; after the other failures
    // the position has not moved and neither may the index.
    if (status == RecordStatus::ok || status == RecordStatus::too_long)
        ++index_;
    return status;
}

namespace {

// Turns file-order bytes into words where they lie; word i is made of bytes 2i and 2i + 1 only,
// so converting in place never reads a byte already overwritten.
void words_in_place(std::span<Word> area, std::size_t count)
{
    Byte* bytes = reinterpret_cast<Byte*>(area.data());
    for (std::size_t i = 0; i < count; ++i) {
        Word value = static_cast<Word>(get_u16(bytes + 2 * i));
        area[i] = value;
    }
}

std::span<Byte> byte_view(std::span<Word> area) { return {reinterpret_cast<Byte*>(area.data()), area.size() * 2}; }

} // namespace

// Reads a record as whole words, using the caller's area as the byte buffer. A record of 7 bytes
// gives 3 words and too_short, with last_length_ 7; the words are valid in spite of the status.
RecordStatus RecordFile::read_words(std::span<Word> area, std::size_t& count)
{
    finish_record();
    Frame frame;
    if (RecordStatus status = next_frame(frame); status != RecordStatus::ok)
        return status;
    last_length_ = static_cast<std::size_t>(frame.length);
    bool odd = frame.length % 2 != 0;
    // Only length shrinks; frame.end still covers the odd byte, so the position lands on the next
    // record.
    frame.length -= odd ? 1 : 0; // the odd byte is skipped with the record
    std::size_t bytes = 0;
    RecordStatus status = finish_rest(frame, byte_view(area), bytes);
    if (status != RecordStatus::ok && status != RecordStatus::too_long)
        return status;
    ++index_;
    count = bytes / 2;
    words_in_place(area, count);
    // too_long takes precedence: an odd record that also exceeds the area is reported as too_long.
    if (status == RecordStatus::ok && odd)
        return fail(RecordStatus::too_short,
                    "a record of " + std::to_string(last_length_) + " bytes ends inside a word");
    return status;
}

// Lets a caller look at the first word before choosing an area for the rest. The record is counted
// at once, but position_ stays at its start until read_rest, read_rest_words or finish_record
// moves it on.
RecordStatus RecordFile::read_first_word(Word& first)
{
    finish_record();
    Frame frame;
    if (RecordStatus status = next_frame(frame); status != RecordStatus::ok)
        return status;
    last_length_ = static_cast<std::size_t>(frame.length);
    if (frame.length < 2) {
        // A record of 0 or 1 bytes is passed and counted here, because no rest can be read from
        // it.
        position_ = frame.end;
        ++index_;
        return fail(RecordStatus::too_short,
                    "a record of " + std::to_string(frame.length) + " bytes has no first word");
    }
    Byte raw[2];
    if (RecordStatus status = read_at(frame.data, raw, 2); status != RecordStatus::ok)
        return status;
    first = static_cast<Word>(get_u16(raw));
    ++index_;
    in_record_ = true;
    // For 10 data bytes at 104 and an end of 118 this keeps 106, 8 and 118.
    rest_ = {frame.data + 2, frame.length - 2, frame.end};
    return RecordStatus::ok;
}

// Works once per read_first_word: finish_rest clears in_record_, also on too_long, so a second
// call is refused. index_ is left alone, the record having been counted with its first word.
RecordStatus RecordFile::read_rest(std::span<Byte> area, std::size_t& length)
{
    if (!in_record_)
        return fail(RecordStatus::io_error, "no record begun: the first word was not read");
    return finish_rest(rest_, area, length);
}

RecordStatus RecordFile::read_rest_words(std::span<Word> area, std::size_t& count)
{
    if (!in_record_)
        return fail(RecordStatus::io_error, "no record begun: the first word was not read");
    // A copy is shortened, not rest_ itself, so if the read fails the record stays open with its
    // true length and can be tried again.
    Frame rest = rest_;
    bool odd = rest.length % 2 != 0;
    rest.length -= odd ? 1 : 0;
    std::size_t bytes = 0;
    RecordStatus status = finish_rest(rest, byte_view(area), bytes);
    if (status != RecordStatus::ok && status != RecordStatus::too_long)
        return status;
    count = bytes / 2;
    words_in_place(area, count);
    if (status == RecordStatus::ok && odd)
        return fail(RecordStatus::too_short,
                    "a record of " + std::to_string(last_length_) + " bytes ends inside a word");
    return status;
}

RecordStatus RecordFile::rewind()
{
    if (fd_ < 0)
        return fail(RecordStatus::io_error, "the file is not open");
    in_record_ = false;
    position_ = 0;
    index_ = 0;
    return RecordStatus::ok;
}

// Finds the previous record from its trailing count: at position 118 the count at 114 is 10, so
// the record starts at 118 - 8 - 10 = 100. At the start of the file it does nothing and succeeds.
RecordStatus RecordFile::backspace()
{
    if (fd_ < 0)
        return fail(RecordStatus::io_error, "the file is not open");
    // After read_first_word this moves to the end of that record first, so stepping back returns
    // to its own start, not to the record before it.
    finish_record();
    if (position_ == 0)
        return RecordStatus::ok;
    // Stepping back is rare (the copy statement): it reads the file itself, not the window.
    auto where = [&] { return "the record before byte " + std::to_string(position_); };
    if (position_ < 8)
        return fail(RecordStatus::damaged, where() + ": too little room for its counts");
    Byte raw[4];
    if (RecordStatus status = read_direct(position_ - 4, raw, 4); status != RecordStatus::ok)
        return status;
    // Held in 64 bits, so the sum below cannot overflow, and the test against position_ keeps
    // start from going below 0.
    std::uint64_t count = get_u32(raw);
    if (count > max_count || count + 8 > position_)
        return fail(RecordStatus::damaged, where() + ": impossible trailing count " + std::to_string(count));
    std::uint64_t start = position_ - 8 - count;
    if (RecordStatus status = read_direct(start, raw, 4); status != RecordStatus::ok)
        return status;
    // Both counts must agree, as in next_frame; otherwise position_ stays where it was.
    if (get_u32(raw) != count)
        return fail(RecordStatus::damaged, where() + ": leading count " + std::to_string(get_u32(raw)) +
                                               " and trailing count " + std::to_string(count) + " disagree");
    position_ = start;
    // The index comes from the caller after a seek, so it may already be 0 here and must not wrap.
    if (index_ > 0)
        --index_;
    return RecordStatus::ok;
}

// Within a half-read record this gives the place after it, which matches index_, where that record
// is already counted.
RecordPlace RecordFile::place() const { return {in_record_ ? rest_.end : position_, index_}; }

RecordStatus RecordFile::seek(RecordPlace place)
{
    if (fd_ < 0)
        return fail(RecordStatus::io_error, "the file is not open");
    // The end itself is allowed, so that a write can append there. Whether the offset is the start
    // of a record is not checked here; next_frame looks at the counts when reading.
    if (place.offset > size_)
        return fail(RecordStatus::damaged, "byte " + std::to_string(place.offset) + " lies past the end of the file (" +
                                               std::to_string(size_) + " bytes)");
    in_record_ = false;
    position_ = place.offset;
    index_ = place.index;
    // Back to the small first fill, since a jump may be followed by only a few reads. The window's
    // bytes stay usable because the file has not changed.
    window_fill_ = first_window_bytes;
    return RecordStatus::ok;
}

bool RecordFile::at_end() const { return fd_ >= 0 && place().offset >= size_; }

bool RecordFile::truncate_after_current()
{
    if (fd_ < 0 || !writable_) {
        problem_ = "the file is not open for writing";
        return false;
    }
    // A record of which only the first word was read is kept whole; the cut comes after it.
    finish_record();
    forget_window();
    if (::ftruncate(fd_, static_cast<off_t>(position_)) != 0) {
        problem_ = system_error();
        return false;
    }
    size_ = position_;
    return true;
}

// Writes the count, the bytes and the count again at the current position, which makes this record
// the last of the file. position_, size_ and index_ move only after the whole frame is out, so
// after a failure the next write starts at the same place.
bool RecordFile::write(std::span<const Byte> bytes)
{
    if (fd_ < 0 || !writable_) {
        problem_ = "the file is not open for writing";
        return false;
    }
    if (bytes.size() > max_count) {
        problem_ = "a record of " + std::to_string(bytes.size()) + " bytes is longer than a record may be";
        return false;
    }
    finish_record();
    // The window may hold bytes that are about to be cut off or overwritten, and a later read must
    // not get them from there.
    forget_window();
    // The record written becomes the last one: drop what follows before writing, so that a
    // failure cannot leave old records behind a new one.
    if (size_ > position_) {
        if (::ftruncate(fd_, static_cast<off_t>(position_)) != 0) {
            problem_ = system_error();
            return false;
        }
        size_ = position_;
    }
    std::vector<Byte>& frame = frame_;
    // frame_ is a member so that its storage is reused from one write to the next. An empty record
    // still takes 8 bytes, two counts of 0.
    frame.resize(bytes.size() + 8);
    auto count = static_cast<std::uint32_t>(bytes.size());
    put_u32(frame.data(), count);
    std::copy(bytes.begin(), bytes.end(), frame.begin() + 4);
    put_u32(frame.data() + 4 + bytes.size(), count);

    std::size_t done = 0;
    // pwrite may take only part of the frame, so the loop goes on from done; one call is the usual
    // case.
    while (done < frame.size()) {
        ssize_t n = ::pwrite(fd_, frame.data() + done, frame.size() - done, static_cast<off_t>(position_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            problem_ = n < 0 ? system_error() : std::string("nothing written");
            // Nothing of a failed record may stay: the next write takes its place.
            if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(position_)) != 0)
                problem_ += "; the part written could not be removed";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    position_ += frame.size();
    size_ = position_;
    ++index_;
    return true;
}

// The words pass through a RecordBuilder, which stores the low byte first as read_words expects,
// whatever the host's byte order.
bool RecordFile::write_words(std::span<const Word> words)
{
    RecordBuilder record;
    for (Word word : words)
        record.put_word(word);
    return write(record);
}

} // namespace vorl
