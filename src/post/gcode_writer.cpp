// The G-code file as it is written: blocks, line numbers, the modal words in force, the posted
// position, and the temporary file renamed onto the target at the end.
#include "gcode_writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl::post {

namespace {

// Builds the G-code text block by block and keeps the state that decides which words a block
// needs. The word functions return an empty string for a value already in force and otherwise
// record it as posted, so what they return has to go out through block(), or the state no longer
// matches the file. Output runs from open() through block() to finish(), which reports the first
// write error; without a successful finish() the destructor discards the temporary file.
constexpr char axis_letters[3] = {'X', 'Y', 'Z'};

} // namespace

std::string join_words(std::initializer_list<std::string> words)
{
    std::string out;
    for (const std::string& w : words) {
        if (w.empty())
            continue;
        if (!out.empty())
            out.push_back(' ');
        out += w;
    }
    return out;
}

GcodeWriter::~GcodeWriter() { abandon(); }

// Picks one of three ways: stdout, a device opened directly, or a temporary file. Only the last
// sets own_file_, which is what lets finish() rename and abandon() delete.
bool GcodeWriter::open(const std::string& target)
{
    target_ = target;
    if (target == "-") {
        file_ = stdout;
        return true;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            problem_ = "cannot write " + target + ": it is a folder";
            return false;
        }
        // A device or a pipe: there is no file to replace, so no temporary one either.
        file_ = std::fopen(target.c_str(), "w");
        if (file_ == nullptr) {
            problem_ = "cannot write " + target + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    const auto slash = target.rfind('/');
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    // For "out/a.ngc" the pattern is "out/.a.ngc.XXXXXX".
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        problem_ = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the program gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        // The message is built first because close() and unlink() may change errno.
        problem_ = "cannot write " + target + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    temporary_ = pattern;
    own_file_ = true;
    // stdio uses this buffer until the file is closed, so it must not be resized or freed before
    // then.
    buffer_.resize(1 << 16);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    return true;
}

void GcodeWriter::write(const std::string& text)
{
    // After a failed write the rest is dropped, so problem_ keeps the first cause.
    if (file_ == nullptr || write_failed_)
        return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
        write_failed_ = true;
        problem_ = "cannot write " + target_ + ": " + std::strerror(errno);
    }
}

void GcodeWriter::block(const std::string& words)
{
    if (words.empty())
        return;
    if (line_numbers) {
        // With a limit of 99999 the last number is 99990; the next would be 100000, so counting
        // starts again at 10.
        if (next_number_ > line_number_limit)
            next_number_ = 10;
        write("N" + std::to_string(next_number_) + " ");
        next_number_ += 10;
    }
    write(words);
    write("\n");
}

bool GcodeWriter::finish()
{
    if (file_ == nullptr)
        return false;
    bool ok = !write_failed_;
    // Buffered text may fail to go out only here or in fclose(), so both results count. Testing ok
    // second makes the call happen anyway and keeps an earlier message.
    if (std::fflush(file_) != 0 && ok) {
        ok = false;
        problem_ = "cannot write " + target_ + ": " + std::strerror(errno);
    }
    if (file_ != stdout) {
        if (std::fclose(file_) != 0 && ok) {
            ok = false;
            problem_ = "cannot write " + target_ + ": " + std::strerror(errno);
        }
    }
    file_ = nullptr;
    if (!ok) {
        abandon();
        return false;
    }
    if (own_file_) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            problem_ = "cannot write " + target_ + ": " + std::strerror(errno);
            abandon();
            return false;
        }
        own_file_ = false;
    }
    return true;
}

// Clears file_ and own_file_, so a second call, such as the destructor's, does nothing.
void GcodeWriter::abandon()
{
    if (file_ != nullptr && file_ != stdout)
        std::fclose(file_);
    file_ = nullptr;
    if (own_file_)
        ::unlink(temporary_.c_str());
    own_file_ = false;
}

bool GcodeWriter::at(const GridPoint& target) const
{
    for (std::size_t k = 0; k < 3; ++k)
        if (!position[k] || *position[k] != target[k])
            return false;
    return true;
}

// Compares whole grid steps, so rounding cannot cause a needless word: posted 100, 200, 300 and
// target 100, 250, 300 give only a Y word. An axis not posted yet is written.
std::string GcodeWriter::axis_words(const GridPoint& target, std::array<bool, 3> always)
{
    std::string out;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!always[k] && position[k] && *position[k] == target[k])
            continue;
        if (!out.empty())
            out.push_back(' ');
        out.push_back(axis_letters[k]);
        out += format.text(target[k]);
        position[k] = target[k];
    }
    return out;
}

std::string GcodeWriter::motion_word(const std::string& word)
{
    if (motion == word)
        return {};
    motion = word;
    return word;
}

// Compares after quantizing, so a feed that rounds to the one in force gives no F word.
std::string GcodeWriter::feed_word(double value)
{
    const std::int64_t steps = format.quantize(value);
    if (feed && *feed == steps)
        return {};
    feed = steps;
    return "F" + format.text(steps);
}

std::string GcodeWriter::speed_word(double value)
{
    const std::int64_t steps = format.quantize(value);
    if (speed && *speed == steps)
        return {};
    speed = steps;
    return "S" + format.text(steps);
}

} // namespace vorl::post
