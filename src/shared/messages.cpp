// The text an error line shows of a message, and the forms filled in with their figures.
#include "messages.h"

#include <cstddef>

namespace vorl {

std::string Message::shown() const
{
    // Two characters a piece: an odd length shows one more character, always a blank. The
    // line has room for 32 pieces.
    int pieces = (length + 1) / 2;
    if (pieces > 32)
        pieces = 32;
    const auto wanted = static_cast<std::size_t>(pieces) * 2;
    std::string piece_text(text.substr(0, wanted));
    if (piece_text.size() < wanted)
        piece_text.append(wanted - piece_text.size(), ' ');
    return piece_text;
}

std::string MessageForm::fill(std::initializer_list<std::string_view> figures) const
{
    std::string filled;
    auto figure = figures.begin();
    for (char c : form) {
        if (c == '@' && figure != figures.end())
            filled += *figure++;
        else
            filled += c;
    }
    return filled;
}

} // namespace vorl
