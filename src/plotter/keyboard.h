// The keyboard of the video kit: single keys with or without echo, the waiting-key test, lines.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace vorl::plot {

class Surface;

constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_space = 32;
// Keys that send a sequence of bytes (arrows, function keys) read as this one code.
constexpr int key_other = 0;

// Keys come from one of three places: a terminal read in raw mode, one key a byte (the
// terminal's settings come back on every way out of the program, Ctrl-C included); a pipe or
// file, whose bytes are the keys (a newline is Enter), never "waiting" since a piped key is
// read only where the plotter waits for one; or a given text (tests). When its input has
// ended, every key read answers Enter. A window surface, once attached, adds the keys
// pressed in its window.
class Keyboard {
public:
    enum class Source { terminal, stream, text };

    // Standard input as a terminal or as a stream of bytes.
    static Keyboard standard_input(std::ostream& echo);
    // typed_ahead: the keys count as waiting, as keys typed ahead at a terminal do.
    static Keyboard from_text(std::string keys, std::ostream& echo, bool typed_ahead = false);

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    ~Keyboard();

    void attach_window(Surface* window) { window_ = window; }

    // Waits for one key. With echo a printable key is shown and Enter ends the line.
    int read_key(bool echo);
    // Whether a key can be read at once: a key typed at the terminal or in the window. Inline
    // for a pipe or file, which the plot asks at every line it draws.
    bool key_waiting()
    {
        if (!keys_can_wait())
            return false;
        return any_key_waiting();
    }
    // False while no key can come between two reads: input from a pipe or file, no window.
    bool keys_can_wait() const { return window_ || source_ != Source::stream; }
    // One line of at most max characters (the rest of a longer line is dropped), without its
    // line end. At the end of input: the empty line, and input_ended() turns true.
    std::string read_line(std::size_t max);

    bool input_ended() const { return ended_; }
    Source source() const { return source_; }

private:
    bool any_key_waiting();
    Keyboard(Source source, std::string text, std::ostream& echo, bool typed_ahead);

    // The next byte: -1 at the end of input, -2 when none came within wait_ms (wait_ms < 0
    // waits without limit).
    int next_byte(int wait_ms);
    int key_from_byte(int byte);
    void echo_key(int key);

    Source source_;
    std::string text_;
    std::size_t text_position_ = 0;
    std::ostream* echo_;
    Surface* window_ = nullptr;
    bool typed_ahead_ = false;
    bool ended_ = false;
    long last_poll_us_ = -1000000;
};

// The terminal's own settings back (when the keyboard changed them); safe to call at any time.
void restore_terminal();

} // namespace vorl::plot
