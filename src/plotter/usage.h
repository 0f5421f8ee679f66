// The text of `ORBISCO --help`.
#pragma once

#include <string_view>

namespace vorl::plot {

// Holds the whole help text as one compile-time string: the adjacent literals join with nothing
// between them, so a line that loses its "\n" runs into the next. The last line ends with its own
// newline too. The view points at static storage, and being inline it is one object however many
// sources include the header. The picture names and the VORL_DISPLAY value are spelled out here by
// hand, so a change to them in the surface code has to be repeated in this text.
inline constexpr std::string_view usage_text =
    "Usage: ORBISCO PART.CLF [/OPTION...]\n"
    "Draws the tool path of the CL data file PART.CLF, then reports the recommended translation\n"
    "and scale and asks whether to plot again (Y opens the menu of plot parameters).\n"
    "The plot matrix in use and the titles met are written to PPLOT.TEM in the current folder.\n"
    "\n"
    "Plot options (upper case, the value right after the letters):\n"
    "  /SCs         scale s on all three axes       /SXs /SYs /SZs  scale of one axis\n"
    "  /PXp /PYp /PZp  plot position: the point that goes to the origin\n"
    "  /XYa /YZa /ZXa  rotation by a degrees in that plane\n"
    "  /MNi /MXi    draw only the motions of ISN i and after / up to ISN i\n"
    "  /FT          fit: scale and position from the part's extents, its proportions kept\n"
    "  /GE          draw the named geometry of the canon (PART.CAN beside PART.CLF) under the path\n"
    "  /CU /CUd     draw the band the feed moves sweep (cutters of PART.PRO, or diameter d)\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n"
    "\n"
    "In a window when a display answers; with VORL_DISPLAY=headless, or without a display, the\n"
    "picture goes to PPLOT1.PNG, PPLOT2.PNG, ... in the current folder. Keys: Enter begins,\n"
    "Space single-steps, Escape aborts. Exit status: 0 after a plot, 1 when the CL data file\n"
    "cannot be opened or is not a plain file, or the plot is aborted.\n";

} // namespace vorl::plot
