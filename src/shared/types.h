// Basic value types of the language: REAL, 16-bit words, tokens and their classes.
#pragma once

#include <cstdint>

namespace vorl {

using Real = float;          // every number of the language is a 32-bit IEEE REAL
using Word = std::int16_t;   // integers in files and records
using Token = std::uint16_t; // high byte class, low byte value; names have the top bit set

namespace token {

constexpr Token line_feed = 10;

constexpr int token_class(Token t) { return t >> 8; }
constexpr int token_value(Token t) { return t & 0xFF; }

constexpr bool is_punct(Token t) { return token_class(t) == 0; }
constexpr bool is_number(Token t) { return token_class(t) == 1; }
constexpr bool is_major(Token t) { return token_class(t) == 2; }
constexpr bool is_minor(Token t) { return token_class(t) == 3; }
constexpr bool is_function(Token t) { return token_class(t) == 7; }
// A name is (letter + 128) * 256 + number: negative when read as a signed word.
constexpr bool is_name(Token t) { return (t & 0x8000) != 0; }

constexpr Token number_token(int index) { return static_cast<Token>(256 + (index & 0xFF)); }
constexpr Token name_token(char letter, int number)
{
    return static_cast<Token>((static_cast<unsigned char>(letter) + 128) * 256 + (number & 0xFF));
}
constexpr char name_letter(Token t) { return static_cast<char>((t >> 8) - 128); }
constexpr int name_number(Token t) { return t & 0xFF; }

constexpr Token sign_plus = 0x0700 + '+';  // 1835
constexpr Token sign_minus = 0x0700 + '-'; // 1837

} // namespace token
} // namespace vorl
