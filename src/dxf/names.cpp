// The names a drawing's items are given, family by family, letter by letter.
#include "names.h"

#include <cctype>

namespace vorl::dxf {

namespace {

constexpr int last_number = 255;

// The index into letter_ and next_, in the order of the Family enum; -1 for a key of no family.
int family_index(char key)
{
    switch (key) {
    case 'P':
        return 0;
    case 'L':
        return 1;
    case 'C':
        return 2;
    case 'S':
        return 3;
    default:
        return -1;
    }
}

} // namespace

// The letters must stay in the order of Family and agree with family_index.
char NameBook::family_key(Family family) { return "PLCS"[static_cast<int>(family)]; }

NameBook::NameBook()
{
    letter_ = {'P', 'L', 'C', 'S'};
    next_ = {1, 1, 1, 1};
    for (char c : letter_)
        used_[static_cast<std::size_t>(c - 'A')] = true;
}

// Works on a copy, so a refused spec leaves the book as it was. Families not named keep their
// letters, and a family named twice gets the later one. Call it before the first take: it forgets
// which letters were used and does not restart the numbers.
std::string NameBook::choose(const std::string& spec)
{
    std::array<char, 4> chosen = letter_;
    std::size_t p = 0;
    while (p < spec.size()) {
        const std::size_t comma = spec.find(',', p);
        const std::string part = spec.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
        p = comma == std::string::npos ? spec.size() : comma + 1;
        const int family = part.size() == 3 && part[1] == '=' ? family_index(part[0]) : -1;
        if (family < 0 || !std::isupper(static_cast<unsigned char>(part[2])))
            return "'" + part + "' is not FAMILY=LETTER (families P, L, C, S; letters A to Z)";
        chosen[static_cast<std::size_t>(family)] = part[2];
    }
    // Compared only once the whole spec is read, so "P=L,L=P" may swap two letters, while "P=L"
    // alone clashes with the lines' own L.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        for (std::size_t j = i + 1; j < chosen.size(); ++j)
            if (chosen[i] == chosen[j])
                return std::string("two families named with the letter ") + chosen[i];
    letter_ = chosen;
    used_.fill(false);
    for (char c : letter_)
        used_[static_cast<std::size_t>(c - 'A')] = true;
    return {};
}

std::string NameBook::take(Family family)
{
    // A letter of 0 marks a family that has run out; it gets empty names from then on.
    const auto f = static_cast<std::size_t>(family);
    if (letter_[f] == 0)
        return {};
    if (next_[f] > last_number) {
        // The next letter of the alphabet that no family has taken.
        char c = letter_[f];
        do
            c = c == 'Z' ? 'A' : static_cast<char>(c + 1);
        while (used_[static_cast<std::size_t>(c - 'A')] && c != letter_[f]);
        // Back at its own letter after a full turn, the family found none free.
        if (c == letter_[f]) {
            letter_[f] = 0;
            return {};
        }
        // The old letter stays marked too, as its names are given out: after P255 the points go on
        // with Q1 if Q is free.
        used_[static_cast<std::size_t>(c - 'A')] = true;
        letter_[f] = c;
        next_[f] = 1;
    }
    return std::string(1, letter_[f]) + std::to_string(next_[f]++);
}

} // namespace vorl::dxf
