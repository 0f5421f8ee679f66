// window_shot: the pixels of the X window whose title begins with ORBISCO as a PPM file (for the window test).
//
//   window_shot out.ppm      exit 0 when written, 1 when no mapped window of that name exists
//   window_shot --close      asks the window to close, as a window manager's close button does
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

Window find_named(Display* display, Window window, const char* name)
{
    char* window_name = nullptr;
    if (XFetchName(display, window, &window_name) && window_name) {
        // The title begins with the program's name; the CL file and the part's title follow it.
        const bool same = std::strncmp(window_name, name, std::strlen(name)) == 0;
        XFree(window_name);
        if (same)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = find_named(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_shot out.ppm | --close\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_shot: no display\n");
        return 2;
    }
    const Window window = find_named(display, DefaultRootWindow(display), "ORBISCO");
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        XCloseDisplay(display);
        return 1;
    }
    if (std::strcmp(argv[1], "--close") == 0) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(display, window, False, NoEventMask, &close) != 0;
        XCloseDisplay(display);
        return sent ? 0 : 2;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        XDestroyImage(image);
        XCloseDisplay(display);
        return 2;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::fputc(channel(pixel, image->red_mask), out);
            std::fputc(channel(pixel, image->green_mask), out);
            std::fputc(channel(pixel, image->blue_mask), out);
        }
    const bool written = std::fclose(out) == 0;
    XDestroyImage(image);
    XCloseDisplay(display);
    return written ? 0 : 2;
}
