// Shell-style words: blanks, single and double quotes and the backslash, as a POSIX shell reads them.
#include "shell_words.h"

namespace vorl::driver {

namespace {

std::string not_closed(char quote, std::size_t position)
{
    return std::string("the ") + quote + " at character " + std::to_string(position + 1) + " is not closed";
}

} // namespace

SplitWords split_words(std::string_view text)
{
    SplitWords result;
    std::string word;
    bool in_word = false; // '' is a word, empty
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            if (in_word)
                result.words.push_back(std::move(word));
            word.clear();
            in_word = false;
            ++i;
            continue;
        }
        in_word = true;
        if (c == '\\') {
            if (i + 1 == text.size())
                return {{}, "a backslash ends it, with nothing to escape"};
            word += text[i + 1];
            i += 2;
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos)
                return {{}, not_closed('\'', i)};
            word += text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == '"') {
            std::size_t k = i + 1;
            for (; k < text.size() && text[k] != '"'; ++k) {
                // Inside double quotes a backslash escapes only the characters a shell gives a
                // meaning there.
                if (text[k] == '\\' && k + 1 < text.size() &&
                    std::string_view("$`\"\\").find(text[k + 1]) != std::string_view::npos)
                    ++k;
                word += text[k];
            }
            if (k == text.size())
                return {{}, not_closed('"', i)};
            i = k + 1;
        } else {
            word += c;
            ++i;
        }
    }
    if (in_word)
        result.words.push_back(std::move(word));
    return result;
}

} // namespace vorl::driver
