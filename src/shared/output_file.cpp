// One way to write an output file: temporary file and rename for plain files, pipes and devices
// written directly, temporary files removed when the program is ended by a signal.
#include "output_file.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl {

namespace {

// The temporary files of this process, in fixed storage the signal handler can read without
// allocating. A program writes a handful of outputs at once.
constexpr std::size_t max_temporaries = 16;
constexpr std::size_t max_temporary_path = 4096;
struct TemporarySlot {
    volatile sig_atomic_t used = 0;
    char path[max_temporary_path] = {};
};
std::array<TemporarySlot, max_temporaries> temporaries;

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
// What each signal did before: a program's own handler still runs after the clean-up.
struct sigaction previous_actions[std::size(cleanup_signals)];

extern "C" void remove_temporaries(int signal)
{
    for (TemporarySlot& slot : temporaries)
        if (slot.used)
            ::unlink(slot.path);
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        if (cleanup_signals[i] != signal)
            continue;
        const auto handler = previous_actions[i].sa_handler;
        if (handler != SIG_DFL && handler != SIG_IGN && (previous_actions[i].sa_flags & SA_SIGINFO) == 0) {
            handler(signal);
            return;
        }
    }
    // Ended by the signal itself, so whoever started the program sees what happened.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Checked at every open, not once: a program may set its own handler (or its default) later,
// and that handler is then run after the clean-up.
void install_cleanup()
{
    for (std::size_t i = 0; i < std::size(cleanup_signals); ++i) {
        struct sigaction current {};
        ::sigaction(cleanup_signals[i], nullptr, &current);
        if (current.sa_handler == SIG_IGN || current.sa_handler == remove_temporaries)
            continue; // ignored (nohup): keep it so
        previous_actions[i] = current;
        struct sigaction action {};
        action.sa_handler = remove_temporaries;
        sigemptyset(&action.sa_mask);
        ::sigaction(cleanup_signals[i], &action, nullptr);
    }
}

// The slot that holds `path`, or -1 when there is no room (the file is then still removed by
// abandon, only not on a signal).
int remember(const std::string& path)
{
    if (path.size() >= max_temporary_path)
        return -1;
    install_cleanup();
    for (std::size_t i = 0; i < temporaries.size(); ++i) {
        if (temporaries[i].used)
            continue;
        std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
        temporaries[i].used = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void forget(const std::string& path)
{
    for (TemporarySlot& slot : temporaries)
        if (slot.used && path == slot.path)
            slot.used = 0;
}

} // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(const std::string& why)
{
    problem_ = "cannot write " + target_ + ": " + why;
    return false;
}

bool OutputFile::open(const std::string& target)
{
    abandon();
    target_ = target;
    problem_.clear();
    if (target == "-") {
        file_ = stdout;
        return true;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            return fail("it is a folder");
        // A pipe, device or terminal: nothing to replace, so no temporary file either.
        file_ = std::fopen(target.c_str(), "w");
        if (file_ == nullptr)
            return fail(std::strerror(errno));
        return true;
    }
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // mkstemp opens with O_EXCL: a name planted beforehand (a symbolic link) is never followed.
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(std::strerror(errno));
    // mkstemp makes the file private; the output gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    temporary_ = pattern;
    remember(temporary_);
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        const int saved = errno;
        ::close(fd);
        abandon();
        return fail(std::strerror(saved));
    }
    buffer_.resize(1 << 16);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    return true;
}

bool OutputFile::commit()
{
    if (file_ == nullptr)
        return problem_.empty() ? fail("it is not open") : false;
    bool ok = std::ferror(file_) == 0;
    int saved = ok ? 0 : EIO;
    if (std::fflush(file_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (file_ != stdout && std::fclose(file_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    file_ = nullptr;
    if (!ok) {
        abandon();
        return fail(std::strerror(saved));
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            saved = errno;
            abandon();
            return fail(std::strerror(saved));
        }
        forget(temporary_);
        temporary_.clear();
    }
    return true;
}

void OutputFile::abandon()
{
    if (file_ != nullptr && file_ != stdout)
        std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forget(temporary_);
        temporary_.clear();
    }
}

bool write_output_file(const std::string& target, const std::string& text, std::string& problem)
{
    OutputFile out;
    if (!out.open(target)) {
        problem = out.problem();
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), out.stream());
    if (!out.commit()) {
        problem = out.problem();
        return false;
    }
    return true;
}

} // namespace vorl
