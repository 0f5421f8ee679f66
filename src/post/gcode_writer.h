// The G-code file as it is written: blocks, line numbers, the modal words in force, the posted
// position, and the temporary file that becomes the target only when all went well.
#pragma once

#include "number_format.h"
#include "output_file.h"
#include "problem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorl::post {

using GridPoint = std::array<std::int64_t, 3>;

class GcodeWriter {
public:
    // A plain file (or a name not yet taken) is written under a temporary name in the same
    // folder and renamed by finish(); a device or pipe ("/dev/stdout", "-") is written as it
    // is; the temporary file goes when the post is ended by a signal. False, with problem()
    // set, when it cannot be opened (a folder, no permission).
    bool open(const std::string& target);
    // Flushes, closes and renames; false, with problem() set and nothing under the target
    // name, when any write failed.
    bool finish();
    // Removes the temporary file: the target is left as it was.
    void abandon() { file_.abandon(); }
    const Problem& problem() const { return problem_; }

    NumberFormat format;
    bool line_numbers = false;
    std::int64_t line_number_limit = 99999; // numbers start again after it
    // One block: its words separated by blanks; nothing is written for an empty block.
    void block(const std::string& words);

    // Modal state of the file: what the controller has been told last.
    std::string motion;               // "G0", "G1", "G2", "G3", "G81" ... ; empty: none yet
    std::optional<std::int64_t> feed; // F in force, in grid steps
    std::optional<std::int64_t> speed;
    std::array<std::optional<std::int64_t>, 3> position{}; // posted X, Y, Z, in grid steps

    std::string plane = "G17";

    // "X12.5 Y-3" for the coordinates that differ from the posted position (and those marked
    // `always`), and the position updated.
    std::string axis_words(const GridPoint& target, std::array<bool, 3> always = {});
    // "G1" when the motion word in force differs, and it becomes the one in force.
    std::string motion_word(const std::string& word);
    // "F300" when the feed in force differs.
    std::string feed_word(double value);
    std::string speed_word(double value);
    bool at(const GridPoint& target) const;

private:
    void write(const std::string& text);

    OutputFile file_;
    Problem problem_;
    std::int64_t next_number_ = 10;
};

// "word word" joined with a blank, empty words dropped.
std::string join_words(std::initializer_list<std::string> words);

} // namespace vorl::post
