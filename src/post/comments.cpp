// Comments of the G-code: fixed text of ours first, the outside text made harmless, cut to the
// controller's line.
#include "comments.h"

#include "dialects.h"
#include "post.h"

#include <array>
#include <cctype>

namespace vorl::post {

namespace {

// The comment words on which LinuxCNC's interpreter acts (messages, logs, probe files, Python,
// an abort), matched as the start of a comment in any case. LOG covers LOGOPEN, LOGAPPEND and
// LOGCLOSE, PROBE both probe words; a word is matched without the "," that some of them need,
// so any text that starts like one counts.
constexpr std::array<std::string_view, 7> active_words{{"PY", "ABORT", "LOG", "MSG", "DEBUG", "PRINT", "PROBE"}};

// What a comment's label is prefixed with when the label itself would lead an active comment:
// only a vocabulary word can do that, from a VORL.TBL other than ours.
constexpr std::string_view guard = "CL ";

char printable(char c)
{
    if (c == '(')
        return '[';
    if (c == ')')
        return ']';
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte > 126 ? ' ' : c;
}

std::size_t digits(std::int64_t n)
{
    std::size_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

} // namespace

bool active_comment(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    for (std::string_view word : active_words) {
        if (text.size() - at < word.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(text[at + k])) == word[k];
        if (same)
            return true;
    }
    return false;
}

std::string comment(Post& p, std::string_view label, std::string_view text)
{
    const Dialect& d = *p.dialect;
    std::string body;
    if (active_comment(label))
        body = guard;
    for (char c : label)
        body.push_back(printable(c));
    for (char c : text)
        if (d.dropped_from_comments.find(c) == std::string_view::npos)
            body.push_back(printable(c));
    // Room for the brackets and for the longest line number with its blank.
    std::size_t room = d.comment_line_limit - 2;
    if (p.out.line_numbers)
        room -= 2 + digits(p.out.line_number_limit);
    if (body.size() > room) {
        p.warn("comment", "a comment of " + std::to_string(body.size()) + " characters is longer than " +
                              std::string(d.name) + " takes; cut to " + std::to_string(room));
        body.resize(room);
    }
    return "(" + body + ")";
}

} // namespace vorl::post
