// The job list: its text, and its reading checked line by line.
#include "job_list.h"

#include "file_names.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace vorl {

namespace {

// Writes a job list as text and reads one back strictly. The reader walks the file once, a line at
// a time, and takes just the shape the writer gives: title, count, names, END. Once the file is
// open, every refusal goes through one lambda that words the problem and empties the parts, so a
// caller never sees half a list. The writer checks neither names nor count; a caller must keep to
// the limits or the list is refused on reading.
constexpr const char* job_list_title = "VORL JOB 1";
// The longest line of a list: a part's name.
constexpr std::size_t longest_line = longest_part_name;

bool plain_name(const std::string& name)
{
    if (name.empty() || name.size() > longest_part_name || name == "." || name == "..")
        return false;
    // Through unsigned char, bytes from 128 up are not taken for negative values below the blank,
    // so accented names pass.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < ' ' || c == 127; });
}

} // namespace

std::string job_list_text(const std::vector<std::string>& parts)
{
    std::string text = std::string(job_list_title) + "\nPARTS " + std::to_string(parts.size()) + "\n";
    for (const std::string& part : parts)
        text += part + "\n";
    return text + "END\n";
}

bool read_job_list(const std::string& path, std::vector<std::string>& parts, std::string& problem)
{
    parts.clear();
    // Asked before opening, since opening a pipe can wait for a writer.
    if (is_special_file(path)) {
        problem = path + ": not a plain file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = path + ": cannot be opened";
        return false;
    }
    int number = 0;
    bool overlong = false;
    auto fail = [&](const std::string& why) {
        problem = path + ":" + std::to_string(number) + ": " +
                  (overlong ? "a line longer than " + std::to_string(longest_line) + " characters" : why);
        parts.clear();
        return false;
    };
    std::string line;
    // One line at a time, none longer than a part's name.
    auto next = [&]() {
        line.clear();
        ++number;
        char c = 0;
        // At end of file c keeps the last character read, so a line without its newline counts as
        // missing, even a final END.
        while (in.get(c) && c != '\n') {
            // Tested before appending: 255 characters and a newline pass, a 256th character fails.
            if (line.size() == longest_line) {
                overlong = true;
                return false;
            }
            line += c;
        }
        return c == '\n';
    };
    if (!next() || line != job_list_title)
        return fail("not a job list");
    if (!next() || line.rfind("PARTS ", 0) != 0)
        return fail("PARTS N expected");
    const std::string count_text = line.substr(6);
    if (count_text.empty() || count_text.size() > 3 ||
        count_text.find_first_not_of("0123456789") != std::string::npos)
        return fail("PARTS needs a count from 1 to " + std::to_string(most_job_parts));
    // At most three digits get here, so stoul cannot throw; "007" gives 7.
    const std::size_t count = std::stoul(count_text);
    if (count == 0 || count > most_job_parts)
        return fail("PARTS needs a count from 1 to " + std::to_string(most_job_parts));
    for (std::size_t k = 0; k < count; ++k) {
        if (!next())
            return fail("the list ends before its " + std::to_string(count) + " parts");
        // Tested before the name, so no part can be called END.
        if (line == "END")
            return fail("END after " + std::to_string(k) + " of " + std::to_string(count) + " parts");
        if (!plain_name(line))
            return fail("'" + line + "' is not the name of a file beside the list");
        if (std::find(parts.begin(), parts.end(), line) != parts.end())
            return fail(line + " is named twice");
        parts.push_back(line);
    }
    if (!next() || line != "END")
        return fail("END expected after the " + std::to_string(count) + " parts");
    char c = 0;
    if (in.get(c)) {
        // The extra character stands on a line next() has not counted.
        ++number;
        return fail("text after END");
    }
    return true;
}

} // namespace vorl
