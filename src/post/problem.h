// The one way the post tells a failure, whoever meets it: the CL input, the G-code file, a
// record's routine.
#pragma once

#include <string>
#include <utility>

namespace vorl::post {

// The first failure's message; the ones after it are consequences and are dropped.
class Problem {
public:
    // Keeps the text when it is the first failure. False, so that a routine can end with
    // `return problem.fail(...)`.
    bool fail(std::string text)
    {
        if (message_.empty())
            message_ = std::move(text);
        return false;
    }
    explicit operator bool() const { return !message_.empty(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

} // namespace vorl::post
