// Basic value types of the language: REAL, 16-bit words, tokens and their classes.
#pragma once

#include <cstdint>

namespace vorl {

using Real = float;          // every number of the language is a 32-bit IEEE REAL
using Word = std::int16_t;   // integers in files and records
using Token = std::uint16_t; // high byte class, low byte value; names have the top bit set

namespace token {

// Punctuation tokens are their characters (class 0).
constexpr Token line_feed = 10; // ends every statement
constexpr Token comma = ',';
constexpr Token equals = '=';

// The classes of the high byte. A word's code is its class times 256 plus its ordinal in its
// vocabulary section: major words 512 + k, minor words 768 + k, function words 1792 + k.
constexpr int punctuation_class = 0;
constexpr int number_class = 1; // the value indexes the statement's number table
constexpr int major_class = 2;
constexpr int minor_class = 3;
constexpr int function_class = 7;

constexpr int token_class(Token t) { return t >> 8; }
constexpr int token_value(Token t) { return t & 0xFF; }

constexpr bool is_punct(Token t) { return token_class(t) == punctuation_class; }
constexpr bool is_number(Token t) { return token_class(t) == number_class; }
constexpr bool is_major(Token t) { return token_class(t) == major_class; }
constexpr bool is_minor(Token t) { return token_class(t) == minor_class; }
constexpr bool is_function(Token t) { return token_class(t) == function_class; }
// A name is (letter + 128) * 256 + number: negative when read as a signed word.
constexpr bool is_name(Token t) { return (t & 0x8000) != 0; }

constexpr Token number_token(int index) { return static_cast<Token>((number_class << 8) + (index & 0xFF)); }
constexpr Token name_token(char letter, int number)
{
    return static_cast<Token>((static_cast<unsigned char>(letter) + 128) * 256 + (number & 0xFF));
}
constexpr char name_letter(Token t) { return static_cast<char>((t >> 8) - 128); }
constexpr int name_number(Token t) { return t & 0xFF; }

// The signs are function-class tokens of their characters.
constexpr Token sign_plus = (function_class << 8) + '+';  // 1835
constexpr Token sign_minus = (function_class << 8) + '-'; // 1837

} // namespace token
} // namespace vorl
