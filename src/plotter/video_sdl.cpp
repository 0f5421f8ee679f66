// The SDL2 window surface: the mode's pixels scaled into a 4:3 window, keys from its events.
#ifdef VORL_HAVE_SDL2

#include "video_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>

namespace vorl::plot {

namespace {

// Every mode filled a 4:3 monitor, so the window keeps 4:3 whatever the mode's resolution.
constexpr int aspect_width = 4;
constexpr int aspect_height = 3;
// Drawing shows itself at about 30 pictures a second; more would only slow the plot.
constexpr Uint64 present_interval_ms = 33;
// Events are taken at most this often while the plot is being drawn.
constexpr Uint64 event_interval_ms = 10;

class WindowSurface : public Surface {
public:
    explicit WindowSurface(int adapter) : adapter_(adapter) {}
    ~WindowSurface() override
    {
        if (canvas_)
            SDL_FreeSurface(canvas_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    int detect_display() override { return adapter_; }
    int get_video_mode() const override { return mode_; }

    void set_video_mode(int mode) override
    {
        mode_ = mode;
        auto layout = mode_layout(mode);
        if (canvas_) {
            SDL_FreeSurface(canvas_);
            canvas_ = nullptr;
        }
        if (!layout) {
            layout_ = ModeLayout{mode, 0, 0, 2};
            if (mode == text_mode)
                clear_terminal();
            if (window_)
                SDL_HideWindow(window_);
            return;
        }
        layout_ = *layout;
        if (!open_window())
            return;
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        const Uint32 format = shown ? shown->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, layout_.width, layout_.height, 32, format);
        if (!canvas_)
            return;
        const Rgb* palette = mode_palette(layout_);
        for (int i = 0; i < layout_.colours; ++i)
            colours_[static_cast<std::size_t>(i)] = SDL_MapRGB(canvas_->format, palette[i].r, palette[i].g, palette[i].b);
        SDL_FillRect(canvas_, nullptr, colours_[0]);
        SDL_ShowWindow(window_);
        present();
    }

    void clear_text_screen() override { clear_terminal(); }

    void write_pixel(int colour, int x, int y) override
    {
        if (!canvas_ || x < 0 || x >= layout_.width || y < 0 || y >= layout_.height)
            return;
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas_->pixels) + static_cast<std::ptrdiff_t>(y) * canvas_->pitch);
        row[x] = colours_[static_cast<std::size_t>(palette_index(layout_, colour))];
        dirty_ = true;
    }

    void picture_finished() override { present(); }

    bool has_window() const override { return true; }
    bool window_key_waiting() const override { return !keys_.empty(); }

    bool poll_window_key(int& key) override
    {
        if (keys_.empty())
            return false;
        key = keys_.front();
        keys_.pop_front();
        return true;
    }

    void pump(int wait_ms) override { take_events(wait_ms, wait_ms == 0); }

private:
    bool open_window()
    {
        if (window_)
            return true;
        int width = 1280, height = 960;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            // The largest of three comfortable sizes that leaves room for the desktop's edges.
            for (int w : {1280, 960, 640}) {
                width = w;
                height = w * aspect_height / aspect_width;
                if (w + 64 <= desktop.w && height + 96 <= desktop.h)
                    break;
            }
        }
        window_ = SDL_CreateWindow("ORBISCO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
        if (window_)
            SDL_StartTextInput();
        return window_ != nullptr;
    }

    // The picture scaled into the largest 4:3 rectangle of the window, centred, black around it.
    void present()
    {
        last_present_ = SDL_GetTicks64();
        dirty_ = false;
        if (!window_)
            return;
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (!shown)
            return;
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
        if (canvas_) {
            SDL_Rect area{0, 0, shown->w, shown->h};
            if (shown->w * aspect_height > shown->h * aspect_width)
                area.w = shown->h * aspect_width / aspect_height;
            else
                area.h = shown->w * aspect_height / aspect_width;
            area.x = (shown->w - area.w) / 2;
            area.y = (shown->h - area.h) / 2;
            SDL_BlitScaled(canvas_, nullptr, shown, &area);
        }
        SDL_UpdateWindowSurface(window_);
    }

    void take_events(int wait_ms, bool throttled)
    {
        const Uint64 now = SDL_GetTicks64();
        if (throttled && now - last_events_ < event_interval_ms)
            return;
        last_events_ = now;
        if (dirty_ && now - last_present_ >= present_interval_ms)
            present();
        SDL_Event event;
        if (wait_ms > 0 && keys_.empty()) {
            if (dirty_)
                present();
            if (SDL_WaitEventTimeout(&event, wait_ms))
                take(event);
        }
        while (SDL_PollEvent(&event))
            take(event);
    }

    void take(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            keys_.push_back(27); // closing the window asks to abort, as Escape does
            break;
        case SDL_TEXTINPUT:
            for (const char* c = event.text.text; *c; ++c)
                if (static_cast<unsigned char>(*c) < 128)
                    keys_.push_back(static_cast<unsigned char>(*c));
            break;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                keys_.push_back(13);
                break;
            case SDLK_ESCAPE:
                keys_.push_back(27);
                break;
            case SDLK_BACKSPACE:
                keys_.push_back(8);
                break;
            case SDLK_TAB:
                keys_.push_back(9);
                break;
            default:
                break;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present();
            break;
        default:
            break;
        }
    }

    int adapter_;
    int mode_ = text_mode;
    ModeLayout layout_{text_mode, 0, 0, 2};
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    std::array<Uint32, 16> colours_{};
    std::deque<int> keys_;
    bool dirty_ = false;
    Uint64 last_present_ = 0;
    Uint64 last_events_ = 0;
};

} // namespace

std::unique_ptr<Surface> make_window_surface(int adapter)
{
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x_display || !*x_display) && (!wayland || !*wayland))
        return nullptr;
    // Ctrl-C stays with the terminal: the plotter's own handler restores the keyboard.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return nullptr;
    return std::make_unique<WindowSurface>(adapter);
}

} // namespace vorl::plot

#endif // VORL_HAVE_SDL2
