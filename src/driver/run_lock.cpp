// flock on a lock file beside the outputs, checked to be the file that stands under its name.
#include "run_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl::driver {

namespace {

// A run that gives the lock back removes the file first; a run that opened it just before then
// holds a lock on a file no longer under the name, and tries again. A few tries are plenty: each
// retry needs another whole run to end in between.
constexpr int most_tries = 8;

bool still_named(int fd, const std::string& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

std::string lock_file_name(const std::string& part) { return "." + part + ".vorl-lock"; }

bool RunLock::take(const std::string& output_folder, const std::string& part, std::string& problem)
{
    release();
    const std::string path = output_folder + "/" + lock_file_name(part);
    for (int attempt = 0; attempt < most_tries; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            problem = "cannot make the lock file " + path + ": " + std::strerror(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            problem = error == EWOULDBLOCK ? "another run of " + part + " is in progress"
                                           : "cannot lock " + path + ": " + std::strerror(error);
            return false;
        }
        if (still_named(fd, path)) {
            fd_ = fd;
            path_ = path;
            return true;
        }
        ::close(fd);
    }
    problem = "another run of " + part + " is in progress";
    return false;
}

void RunLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so no run takes a lock on a file that is about to go.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace vorl::driver
