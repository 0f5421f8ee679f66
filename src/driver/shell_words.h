// Splitting one option argument into words as a shell would, with no shell run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorl::driver {

struct SplitWords {
    std::vector<std::string> words;
    std::string problem; // empty when the text was split
};

// "--layer 'MILL: Tn:1' --feed 300" gives its three words and their values: blanks and tabs part
// words; '...' keeps everything up to the next '; "..." keeps everything, a backslash there
// taking the next character when it is one of $ ` " \ (else it stays); a backslash outside
// quotes takes the next character whatever it is. A quote that does not close, or a backslash at
// the end, is a problem. Nothing is expanded: $, * and ~ are plain characters.
SplitWords split_words(std::string_view text);

} // namespace vorl::driver
