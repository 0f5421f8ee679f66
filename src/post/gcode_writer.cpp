// The G-code file as it is written: blocks, line numbers, the modal words in force, the posted
// position; the file itself is the shared output writer's.
#include "gcode_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorl::post {

namespace {

constexpr char axis_letters[3] = {'X', 'Y', 'Z'};

} // namespace

// A modal word that is already in force arrives here as an empty string, so "G1", "" and "F300"
// join to "G1 F300" with no double blank between them.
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

bool GcodeWriter::open(const std::string& target)
{
    if (!file_.open(target))
        return problem_.fail(file_.problem());
    return true;
}

void GcodeWriter::write(const std::string& text)
{
    // After the first failure nothing more is written: its reason is the one told.
    if (file_.stream() == nullptr || problem_)
        return;
    // A short count is the failure test. Output is buffered, so a full disk may show only on a
    // later write or when finish() commits.
    if (std::fwrite(text.data(), 1, text.size(), file_.stream()) != text.size())
        problem_.fail("cannot write " + file_.target() + ": " + std::strerror(errno));
}

void GcodeWriter::block(const std::string& words)
{
    // Returning before the numbering keeps an empty block from using up a line number.
    if (words.empty())
        return;
    if (line_numbers) {
        // Tested before the number is used, so none above the limit is written: with 99999 the
        // last is N99990, then 100000 is over and N10 follows.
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
    // A write that failed earlier must not reach commit(), or a cut-off program would take the
    // target's place.
    if (problem_) {
        file_.abandon();
        return false;
    }
    if (!file_.commit())
        return problem_.fail(file_.problem());
    return true;
}

bool GcodeWriter::at(const GridPoint& target) const
{
    // An axis not yet posted counts as different. Grid steps are integers, so the comparison is
    // exact.
    for (std::size_t k = 0; k < 3; ++k)
        if (!position[k] || *position[k] != target[k])
            return false;
    return true;
}

std::string GcodeWriter::axis_words(const GridPoint& target, std::array<bool, 3> always)
{
    std::string out;
    for (std::size_t k = 0; k < 3; ++k) {
        // An unknown position, as after cross_to_first_point(), forces the word out. Since the
        // position is updated here, the caller has to write the returned text, or later blocks
        // leave out coordinates the controller never got.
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

std::string GcodeWriter::feed_word(double value)
{
    // Compared after rounding to the grid, so two feeds that would print alike do not repeat the F
    // word.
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
