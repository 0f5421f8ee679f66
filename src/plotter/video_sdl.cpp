// The SDL2 window surface: the picture drawn again from its vectors at the window's size, a status
// strip under it, zoom and pan with the mouse, keys from its events.
#ifdef VORL_HAVE_SDL2

#include "video_sdl.h"

#include "small_font.h"
#include "window_status.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>

namespace vorl::plot {

namespace {

// Every mode filled a 4:3 monitor, so the picture keeps 4:3 whatever the mode's resolution.
constexpr int aspect_width = 4;
constexpr int aspect_height = 3;
// Drawing shows itself at about 30 pictures a second; more would only slow the plot.
constexpr Uint64 present_interval_ms = 33;
// Events are taken at most this often while the plot is being drawn.
constexpr Uint64 event_interval_ms = 10;
// The status strip: one line of small text, its glyphs scaled with the picture (one pixel a
// glyph pixel per 640 pixels of width), two glyph pixels of room above and below.
constexpr int strip_glyph_rows = glyph_height + 5;
constexpr Rgb strip_background{0x20, 0x20, 0x20};
constexpr Rgb strip_text{0xC0, 0xC0, 0xC0};
// A notch of the mouse wheel zooms by this factor.
constexpr double wheel_factor = 1.25;
// Picture pixels of the layers: after the sixteen colours a mode can have.
constexpr std::uint8_t geometry_index = 16;
constexpr std::uint8_t band_index = 17;

// Integer division with a floor of 1: widths up to 1279 give 1, 1280 gives 2, and a very narrow
// window still gets legible glyphs.
int scale_for(int width) { return std::max(1, width / 640); }
int strip_height(int width) { return strip_glyph_rows * scale_for(width); }

class WindowSurface : public Surface {
public:
    explicit WindowSurface(int adapter) : adapter_(adapter) {}
    ~WindowSurface() override
    {
        // The window has to go before SDL_Quit; it may already be null if the user closed it.
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // The object owns the window and the SDL shutdown, so a copy would destroy both twice.
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    int detect_display() override { return adapter_; }
    int get_video_mode() const override { return mode_; }

    void set_video_mode(int mode) override
    {
        mode_ = mode;
        auto layout = mode_layout(mode);
        if (!layout) {
            // The text mode: the console takes over, the last picture stays in the window.
            if (mode == text_mode)
                clear_terminal();
            // Shows vectors added since the last timed present, which would otherwise wait for a
            // later pump.
            present();
            return;
        }
        layout_ = *layout;
        // A new graphics mode starts an empty picture. The view is left as it is, so a zoom chosen
        // by the user carries over to the next picture.
        vectors_.clear();
        rendered_ = 0;
        std::fill(picture_.begin(), picture_.end(), 0);
        // The window is created by the first graphics mode, and again here if the user has closed
        // it since. If that fails, vectors are still gathered and present() does nothing.
        if (!open_window())
            return;
        SDL_ShowWindow(window_);
        present();
    }

    void clear_text_screen() override { clear_terminal(); }

    // The window draws from the vectors; the mode's pixels are not kept.
    void write_pixel(int, int, int) override {}
    bool takes_vectors() const override { return true; }
    void add_vector(const VectorItem& item) override
    {
        vectors_.add(item);
        // No drawing here: a plot adds many vectors, and take_events groups them into one present
        // per interval.
        dirty_ = true;
    }

    void picture_finished() override { present(); }

    void set_caption(const std::string& text) override
    {
        // Kept as well as applied, because open_window needs it for a window created later.
        caption_ = text;
        if (window_)
            SDL_SetWindowTitle(window_, caption_.c_str());
    }

    void show_record(int isn, const Transform& plot_matrix) override
    {
        isn_ = isn;
        plot_matrix_ = plot_matrix;
        dirty_ = true;
    }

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

    // A wait of 0 is the call made while plotting, so it is throttled; any other wait handles
    // events and repaints without that limit.
    void pump(int wait_ms) override { take_events(wait_ms, wait_ms == 0); }

private:
    bool open_window()
    {
        if (window_)
            return true;
        // Used as it stands when the desktop size cannot be read.
        int width = 1280;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            // The largest of three comfortable sizes that leaves room for the desktop's edges.
            for (int w : {1280, 960, 640}) {
                // Assigned before the test, so 640 remains even when no size fits. On a 1366 by
                // 768 desktop, 1280 passes in width but needs 960 rows, and 960 needs 720 + 96
                // plus the strip, so both fail and 640 is taken.
                width = w;
                if (w + 64 <= desktop.w && w * aspect_height / aspect_width + strip_height(w) + 96 <= desktop.h)
                    break;
            }
        }
        const int height = width * aspect_height / aspect_width + strip_height(width);
        window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
        // Characters arrive as SDL_TEXTINPUT events, which need text input to be switched on.
        if (window_)
            SDL_StartTextInput();
        return window_ != nullptr;
    }

    // The largest 4:3 picture above the strip, centred across the window.
    SDL_Rect picture_rect(int width, int height) const
    {
        SDL_Rect area{0, 0, width, std::max(1, height - strip_height(width))};
        // Compares the two ratios by cross-multiplying, without fractions. With 1600 by 960 free
        // above the strip, 4800 > 3840, so the width shrinks to 1280 and the picture starts at x =
        // 160.
        if (area.w * aspect_height > area.h * aspect_width)
            area.w = area.h * aspect_width / aspect_height;
        else
            area.h = area.w * aspect_height / aspect_width;
        area.x = (width - area.w) / 2;
        return area;
    }

    // Draws what is new since the last time into the picture, or all of it again when the size or
    // the view changed.
    void render(const SDL_Rect& area)
    {
        // A changed size makes the old pixels useless; an empty buffer means the window was closed
        // or nothing was drawn yet. Both start again from the first vector.
        if (area.w != picture_area_.width || area.h != picture_area_.height || picture_.empty()) {
            picture_area_ = {area.w, area.h};
            picture_.assign(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h), 0);
            rendered_ = 0;
        }
        // Also reached at an unchanged size, after a view change or a new mode has reset
        // rendered_, when old pixels would show through.
        if (rendered_ == 0)
            std::fill(picture_.begin(), picture_.end(), 0);
        const int w = area.w, h = area.h;
        render_vectors(
            vectors_, rendered_, view_, picture_area_, scale_for(w),
            [&](int x, int y, Layer layer, int colour, bool dark) {
                // Zooming and panning put vectors partly outside the picture, so each pixel is
                // clipped before it is indexed.
                if (x < 0 || x >= w || y < 0 || y >= h)
                    return;
                std::uint8_t& pixel =
                    picture_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
                if (layer == Layer::path) {
                    // A dark path pixel writes index 0, which erases whatever was there, layer
                    // pixels included.
                    pixel = static_cast<std::uint8_t>(dark ? 0 : palette_index(layout_, colour));
                } else if (pixel == 0 || pixel >= geometry_index) {
                    // The layers lie under the path.
                    pixel = layer == Layer::geometry ? geometry_index : band_index;
                }
            });
        // The next call continues from here, so a long plot costs only its new vectors at each
        // present.
        rendered_ = vectors_.items().size();
    }

    void present()
    {
        // Both are set before the window test, so a closed window does not leave a present pending
        // at every pump.
        last_present_ = SDL_GetTicks64();
        dirty_ = false;
        if (!window_)
            return;
        // Fetched on every present, since SDL invalidates the window's surface when the window is
        // resized.
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (!shown)
            return;
        const SDL_Rect area = picture_rect(shown->w, shown->h);
        render(area);
        // Room for sixteen mode colours and the two layer indices. A mode with fewer colours
        // leaves a gap of black entries before index 16, which keeps the layer indices the same in
        // every mode.
        std::array<Uint32, 18> colours{};
        const Rgb* palette = mode_palette(layout_);
        for (int i = 0; i < layout_.colours; ++i)
            colours[static_cast<std::size_t>(i)] = SDL_MapRGB(shown->format, palette[i].r, palette[i].g, palette[i].b);
        colours[geometry_index] = SDL_MapRGB(shown->format, geometry_colour.r, geometry_colour.g, geometry_colour.b);
        colours[band_index] = SDL_MapRGB(shown->format, band_colour.r, band_colour.g, band_colour.b);
        // Blackens the margins beside the picture, which the copy below does not touch.
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
        if (SDL_MUSTLOCK(shown))
            SDL_LockSurface(shown);
        // The copy writes 32-bit pixels, so a surface of another depth keeps a black picture area.
        if (shown->format->BytesPerPixel == 4) {
            for (int y = 0; y < area.h; ++y) {
                // The pitch is in bytes and may exceed the width times four, so the row is found
                // with byte arithmetic before the cast to pixels.
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shown->pixels) +
                                                      static_cast<std::ptrdiff_t>(y + area.y) * shown->pitch) +
                            area.x;
                const std::uint8_t* from =
                    picture_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w);
                for (int x = 0; x < area.w; ++x)
                    row[x] = colours[from[x]];
            }
        }
        if (SDL_MUSTLOCK(shown))
            SDL_UnlockSurface(shown);
        // Comes after the unlock, because draw_strip fills through SDL.
        draw_strip(shown, area);
        SDL_UpdateWindowSurface(window_);
    }

    void draw_strip(SDL_Surface* shown, const SDL_Rect& area)
    {
        const int s = scale_for(area.w);
        // Reaches from the picture's lower edge to the bottom of the window, so in a tall window
        // it also covers the spare rows.
        SDL_Rect strip{0, area.y + area.h, shown->w, shown->h - (area.y + area.h)};
        SDL_FillRect(shown, &strip,
                     SDL_MapRGB(shown->format, strip_background.r, strip_background.g, strip_background.b));
        std::optional<Vec3> pointer;
        if (pointer_inside_) {
            double wx = 0.0, wy = 0.0;
            // Takes the mouse position relative to the picture's corner and turns it into plot
            // window coordinates, which part_point_at then takes back through the matrix of the
            // last record. It relies on render() having set picture_area_ for this present.
            window_of_pixel(view_, picture_area_, pointer_x_ - area.x, pointer_y_ - area.y, wx, wy);
            pointer = part_point_at(plot_matrix_, wx, wy);
        }
        status_ = status_text(isn_, plot_matrix_, view_, pointer);
        const Uint32 ink = SDL_MapRGB(shown->format, strip_text.r, strip_text.g, strip_text.b);
        if (shown->format->BytesPerPixel != 4)
            return;
        text_pixels(status_, 2 * s, strip.y + 2 * s, s, [&](int x, int y) {
            // A long status line in a narrow window runs past the right edge and is cut off here.
            if (x >= 0 && x < shown->w && y >= 0 && y < shown->h)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(shown->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * shown->pitch)[x] = ink;
        });
    }

    void take_events(int wait_ms, bool throttled)
    {
        const Uint64 now = SDL_GetTicks64();
        // Returns before any SDL event call, so a plot loop may pump after every vector at little
        // cost.
        if (throttled && now - last_events_ < event_interval_ms)
            return;
        last_events_ = now;
        // While plotting, new vectors appear at most once per interval; dirty_ stays set until a
        // later pump finds the interval over.
        if (dirty_ && now - last_present_ >= present_interval_ms)
            present();
        SDL_Event event;
        // With a key already queued the caller has what it waits for, so there is no wait.
        if (wait_ms > 0 && keys_.empty()) {
            // The picture must be complete before the program goes idle, whatever the interval
            // says.
            if (dirty_)
                present();
            // The wait removes the event from SDL's queue, so it has to be handled here; the loop
            // below sees only those after it.
            if (SDL_WaitEventTimeout(&event, wait_ms))
                take(event);
        }
        while (SDL_PollEvent(&event))
            take(event);
        // Shows what the events changed, such as the pointer's position, before control returns to
        // the waiting caller.
        if (dirty_ && !throttled)
            present();
    }

    void change_view(const View& view)
    {
        view_ = view;
        // Pixels drawn under the old view no longer fit, so all vectors are drawn again.
        rendered_ = 0;
        present();
    }

    // Where the picture lies in the window now, for turning mouse positions into picture
    // positions. Without a window the size is 0 by 0 and the area is empty, so no pointer counts
    // as inside.
    SDL_Rect current_area() const
    {
        int w = 0, h = 0;
        if (window_)
            SDL_GetWindowSize(window_, &w, &h);
        return picture_rect(w, h);
    }

    // F and 0 typed in the window change the view while a picture is being drawn or waits for
    // its key; with the console's questions they are keys like any other.
    bool view_key(int key)
    {
        if (!mode_layout(mode_))
            return false;
        if (key == 'F' || key == 'f') {
            double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
            // The part's proportions, whatever the plot matrix's scales: as many pixels a unit
            // in y as in x.
            change_view(path_bounds(vectors_, x0, y0, x1, y1)
                            ? view_of(x0, y0, x1, y1, square_pixel_stretch(plot_matrix_, picture_area_))
                            : View{});
            return true;
        }
        if (key == '0') {
            change_view(View{});
            return true;
        }
        return false;
    }

    void close_window()
    {
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
        // The empty buffer makes render() start afresh in a later window. The vectors stay.
        picture_.clear();
    }

    void take(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window counts as Escape wherever a key is awaited.
            close_window();
            keys_.push_back(27);
            break;
        case SDL_TEXTINPUT:
            // The text is UTF-8 and may hold several characters. Bytes of 128 and above, parts of
            // non-ASCII characters, are dropped, and keys that view_key uses do not reach the
            // queue.
            for (const char* c = event.text.text; *c; ++c) {
                const int key = static_cast<unsigned char>(*c);
                if (key < 128 && !view_key(key))
                    keys_.push_back(key);
            }
            break;
        case SDL_KEYDOWN:
            // These keys produce no text input, so they are queued here; printable keys are left
            // to SDL_TEXTINPUT, or they would be queued twice.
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
        case SDL_MOUSEWHEEL: {
            const SDL_Rect area = current_area();
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // SDL reports the opposite sign when the system's scrolling is flipped; negating it
            // makes the same sign zoom the same way.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // Two notches up zoom by 1.25 squared, 1.5625, and one down by 0.8, about the point
            // under the pointer, so equal turns up and down cancel out.
            if (notches != 0)
                change_view(zoom_about(view_, picture_area_, std::pow(wheel_factor, notches), x - area.x, y - area.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                dragging_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                dragging_ = false;
            break;
        case SDL_MOUSEMOTION: {
            const SDL_Rect area = current_area();
            pointer_x_ = event.motion.x;
            pointer_y_ = event.motion.y;
            pointer_inside_ = pointer_x_ >= area.x && pointer_x_ < area.x + area.w && pointer_y_ >= area.y &&
                              pointer_y_ < area.y + area.h;
            // The button state in the event is tested as well as dragging_, because a release
            // outside the window may not be reported and the picture would then stick to the
            // pointer.
            if (dragging_ && (event.motion.state & SDL_BUTTON_LMASK) &&
                (event.motion.xrel != 0 || event.motion.yrel != 0))
                change_view(pan_by(view_, picture_area_, event.motion.xrel, event.motion.yrel));
            else
                dirty_ = true;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                pointer_inside_ = false;
                dirty_ = true;
            }
            // The window's contents are lost or its size has changed. On a new size render() sees
            // the different area and draws all vectors again.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present();
            break;
        default:
            break;
        }
    }

    int adapter_;
    int mode_ = text_mode;
    // Holds the last graphics mode even after a switch to the text mode, so repaints of the
    // picture left in the window keep its palette.
    ModeLayout layout_{mode_vga_mono, 640, 480, 2};
    SDL_Window* window_ = nullptr;
    std::string caption_ = "ORBISCO";
    PictureVectors vectors_;
    // Number of vectors already drawn into picture_; setting it to 0 asks for a full redraw.
    std::size_t rendered_ = 0;
    View view_;
    // The size picture_ was last rendered at; mouse zoom and pan are computed against it.
    PictureArea picture_area_{0, 0};
    std::vector<std::uint8_t> picture_;
    int isn_ = 0;
    // The identity until show_record brings a matrix, so the strip can be drawn before the first
    // record.
    Transform plot_matrix_{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    std::string status_;
    int pointer_x_ = 0, pointer_y_ = 0;
    bool pointer_inside_ = false;
    bool dragging_ = false;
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
    // Tested before SDL is started: with neither variable set, or both empty, make_surface gets
    // null and goes headless.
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
