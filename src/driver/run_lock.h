// One run of a part at a time in an output folder: an advisory lock on the part's outputs.
#pragma once

#include <string>

namespace vorl::driver {

// The lock is flock(2) on ".PART.vorl-lock" in the output folder, taken without waiting: the
// outputs of a part are known by PART and the folder alone (a.src and a.v2.src share them),
// and a second run that read them while the first rewrites them would read half-written files.
// The lock file is removed when the lock is given back.
class RunLock {
public:
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { release(); }

    // False, with the problem set, when another run holds the lock ("another run of PART is in
    // progress") or the lock file cannot be made.
    bool take(const std::string& output_folder, const std::string& part, std::string& problem);
    void release();

private:
    int fd_ = -1;
    std::string path_;
};

std::string lock_file_name(const std::string& part);

} // namespace vorl::driver
