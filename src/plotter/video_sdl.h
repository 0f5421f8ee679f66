// The window surface: the mode's pixels in an SDL2 window, its keys handed to the plotter.
#pragma once

#include "video_kit.h"

#include <memory>

namespace vorl::plot {

// A window surface answering the given adapter code, or nothing when no display answers
// (neither DISPLAY nor WAYLAND_DISPLAY set, or SDL cannot start its video).
std::unique_ptr<Surface> make_window_surface(int adapter);

} // namespace vorl::plot
