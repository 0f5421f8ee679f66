// Keys from a raw terminal, a pipe or a text; the terminal's settings restored on every way out.
#include "keyboard.h"

#include "video_kit.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace vorl::plot {

namespace {

// The terminal's settings as the program found them, and whether raw mode is on now. Kept in
// plain statics so that a signal handler can put them back.
struct termios saved_settings;
volatile std::sig_atomic_t settings_saved = 0;
volatile std::sig_atomic_t raw_mode_on = 0;

// A terminal sends an arrow or function key as Escape and more bytes within a moment; a lone
// Escape has nothing behind it.
constexpr int sequence_wait_ms = 30;
// The terminal is asked for a waiting key at most this often while drawing.
constexpr long poll_interval_us = 1000;

void set_raw_mode()
{
    if (!settings_saved || raw_mode_on)
        return;
    struct termios raw = saved_settings;
    // Keys one at a time and unechoed; signals stay, so Ctrl-C still ends the program.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
        raw_mode_on = 1;
}

void set_cooked_mode()
{
    if (settings_saved && raw_mode_on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        raw_mode_on = 0;
    }
}

void on_fatal_signal(int signal_number)
{
    if (settings_saved && raw_mode_on)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Ctrl-Z: the shell gets its terminal back as it was; raw mode returns with the program.
volatile std::sig_atomic_t raw_before_stop = 0;

void on_stop(int)
{
    raw_before_stop = raw_mode_on;
    if (settings_saved && raw_mode_on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        raw_mode_on = 0;
    }
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
}

void on_continue(int)
{
    std::signal(SIGTSTP, on_stop);
    if (raw_before_stop)
        set_raw_mode();
}

void take_terminal()
{
    if (settings_saved)
        return;
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return;
    settings_saved = 1;
    std::atexit(restore_terminal);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        // A signal the program was started ignoring (nohup, a background job) stays ignored.
        if (std::signal(signal_number, on_fatal_signal) == SIG_IGN)
            std::signal(signal_number, SIG_IGN);
    }
    std::signal(SIGTSTP, on_stop);
    std::signal(SIGCONT, on_continue);
}

long now_us()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// One byte of a file descriptor: -1 at its end (or on a failure), -2 when none came in time.
int read_descriptor_byte(int fd, int wait_ms)
{
    if (wait_ms >= 0) {
        struct pollfd watch {
            fd, POLLIN, 0
        };
        int ready;
        do
            ready = poll(&watch, 1, wait_ms);
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return -2;
        if (ready < 0)
            return -1;
    }
    unsigned char byte = 0;
    ssize_t n;
    do
        n = read(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? byte : -1;
}

} // namespace

void restore_terminal() { set_cooked_mode(); }

Keyboard Keyboard::standard_input(std::ostream& echo)
{
    if (isatty(STDIN_FILENO)) {
        take_terminal();
        if (settings_saved) {
            set_raw_mode();
            return Keyboard(Source::terminal, {}, echo, false);
        }
    }
    return Keyboard(Source::stream, {}, echo, false);
}

Keyboard Keyboard::from_text(std::string keys, std::ostream& echo, bool typed_ahead)
{
    return Keyboard(Source::text, std::move(keys), echo, typed_ahead);
}

Keyboard::Keyboard(Source source, std::string text, std::ostream& echo, bool typed_ahead)
    : source_(source), text_(std::move(text)), echo_(&echo), typed_ahead_(typed_ahead)
{
}

Keyboard::~Keyboard()
{
    if (source_ == Source::terminal)
        set_cooked_mode();
}

int Keyboard::next_byte(int wait_ms)
{
    switch (source_) {
    case Source::text:
        if (text_position_ >= text_.size())
            return -1;
        return static_cast<unsigned char>(text_[text_position_++]);
    case Source::terminal:
        set_raw_mode();
        return read_descriptor_byte(STDIN_FILENO, wait_ms);
    case Source::stream:
        return read_descriptor_byte(STDIN_FILENO, wait_ms);
    }
    return -1;
}

int Keyboard::key_from_byte(int byte)
{
    if (byte == '\n' || byte == '\r')
        return key_enter;
    if (byte == key_escape && source_ == Source::terminal) {
        int next = next_byte(sequence_wait_ms);
        if (next < 0)
            return key_escape;
        // "Escape [ ... final" or "Escape O x": the rest of one key's sequence.
        if (next == '[') {
            for (int b = next_byte(sequence_wait_ms); b >= 0; b = next_byte(sequence_wait_ms))
                if (b >= 0x40 && b <= 0x7E)
                    break;
        } else if (next == 'O') {
            next_byte(sequence_wait_ms);
        }
        return key_other;
    }
    return byte;
}

void Keyboard::echo_key(int key)
{
    if (key == key_enter)
        *echo_ << '\n';
    else if (key >= 32 && key < 127)
        *echo_ << static_cast<char>(key);
    echo_->flush();
}

int Keyboard::read_key(bool echo)
{
    echo_->flush();
    int key = key_enter;
    if (!ended_) {
        for (;;) {
            if (window_ && window_->poll_window_key(key))
                break;
            // With a window both it and the keyboard are watched in turn.
            int byte = next_byte(window_ ? 0 : -1);
            if (byte == -2) {
                window_->pump(20);
                continue;
            }
            if (byte == -1) {
                ended_ = true;
                key = key_enter;
                break;
            }
            key = key_from_byte(byte);
            break;
        }
    }
    if (echo)
        echo_key(key);
    return key;
}

bool Keyboard::any_key_waiting()
{
    if (window_) {
        window_->pump(0);
        if (window_->window_key_waiting())
            return true;
    }
    if (source_ == Source::text)
        return typed_ahead_ && text_position_ < text_.size();
    if (source_ != Source::terminal || ended_)
        return false;
    const long now = now_us();
    if (now - last_poll_us_ < poll_interval_us)
        return false;
    last_poll_us_ = now;
    set_raw_mode();
    struct pollfd watch {
        STDIN_FILENO, POLLIN, 0
    };
    return poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0;
}

std::string Keyboard::read_line(std::size_t max)
{
    echo_->flush();
    std::string line;
    if (ended_)
        return line;
    const bool terminal = source_ == Source::terminal;
    if (terminal)
        set_cooked_mode();
    for (;;) {
        int byte = source_ == Source::text ? next_byte(-1) : read_descriptor_byte(STDIN_FILENO, -1);
        if (byte == -1) {
            if (line.empty())
                ended_ = true;
            break;
        }
        if (byte == '\n')
            break;
        if (byte != '\r' && line.size() < max)
            line.push_back(static_cast<char>(byte));
    }
    if (terminal)
        set_raw_mode();
    return line;
}

} // namespace vorl::plot
