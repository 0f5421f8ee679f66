// The report: the stock, the grid, what was cut, and each fault with its ISN and place.
#include "report.h"

#include "console_format.h"

#include <cstdio>
#include <ostream>

namespace vorl::sim {

namespace {

std::string place(const Point& p) { return "X " + fixed(p[0]) + " Y " + fixed(p[1]) + " Z " + fixed(p[2]); }

// Prints one line for a gouge or an uncut area. The count of cells decides: with none it writes
// "none" and does not touch worst, so a fault with cells must come with its worst place set.
void print_area(const Report& r, const char* title, const AreaFault& f, std::ostream& out)
{
    out << title;
    if (f.cells == 0) {
        out << "none\n";
        return;
    }
    out << "area " << fixed(f.area) << ", the deepest " << fixed(f.worst->depth) << " at " << place(f.worst->at);
    // An ISN of 0 means that no move is known for the place, and the bracket is left out.
    // run_simulation fills it in for the deepest gouge of a region by reading the moves again.
    if (f.worst->isn > 0)
        out << " (" << r.isn_text(f.worst->file, f.worst->isn) << ")";
    out << "\n";
}

// Six decimals, where the console shows three unless told otherwise: tools can compare places more
// finely than the printed text allows.
std::string json_number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        // The cast matters where char is signed: a byte of a UTF-8 letter would be negative there
        // and would be taken for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing zero need 7 bytes.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// A place that was not found becomes null, so the key stays in the JSON. The file is named only
// when several were cut, as an ISN alone is then ambiguous; f->file must be an index into inputs.
std::string json_place(const Report& r, const std::optional<FaultPlace>& f)
{
    if (!f)
        return "null";
    const std::string file = r.inputs.size() > 1 ? "\"file\": " + json_string(r.inputs[static_cast<std::size_t>(f->file)]) + ", " : "";
    return "{" + file + "\"isn\": " + std::to_string(f->isn) + ", \"x\": " + json_number(f->at[0]) + ", \"y\": " +
           json_number(f->at[1]) + ", \"z\": " + json_number(f->at[2]) + ", \"depth\": " + json_number(f->depth) + "}";
}

} // namespace

std::string fixed(double value, int decimals) { return fmt::fixed_text(value, decimals); }

std::string Report::isn_text(int file, int isn) const
{
    // Needs nothing but inputs: run_simulation calls it for the cutters' texts before the field
    // and the simulation are set. The file index is not looked at when there is one input.
    const std::string number = "ISN " + std::to_string(isn);
    return inputs.size() > 1 ? inputs[static_cast<std::size_t>(file)] + ": " + number : number;
}

// Gives the exit code of the run as well as the "fault" value of the JSON, so a new kind of fault
// must be added here to count in both. Without a floor or a part their counts stay empty and add
// no fault. The simulation must be set.
bool Report::any_fault() const
{
    bool fault = simulation->rapid.moves > 0 || simulation->floor.moves > 0;
    for (const RegionFaults& r : part)
        fault = fault || r.gouge.cells > 0 || r.uncut.cells > 0;
    return fault;
}

// Reads the field and the simulation through their pointers, so it can run only after the cut.
// Labels are padded by hand to one column; a new line must keep to it.
void print_report(const Report& r, std::ostream& out)
{
    const Stock& s = r.field->stock;
    const Simulation& sim = *r.simulation;
    out << "Simulation of ";
    for (std::size_t k = 0; k < r.inputs.size(); ++k)
        out << (k ? ", " : "") << r.inputs[k];
    out << (r.inputs.size() > 1 ? " in turn\n" : "\n");
    out << "  stock             X " << fixed(s.x0) << " to " << fixed(s.x1) << ", Y " << fixed(s.y0) << " to "
        << fixed(s.y1) << ", Z " << fixed(s.z0) << " to " << fixed(s.z1) << " (" << r.stock_source << ")\n";
    out << "  grid              " << fixed(r.field->step, 4) << " per cell, " << r.field->nx << " x " << r.field->ny
        << " cells (" << r.grid_source << ")\n";
    out << "  cutters           ";
    for (std::size_t k = 0; k < r.cutters.size(); ++k)
        out << (k ? "; " : "") << r.cutters[k];
    out << "\n";
    out << "  moves             " << sim.summary.moves << "\n";
    out << "  volume removed    " << fixed(r.volume) << "\n";
    out << "  lowest point cut  ";
    // Empty when no cell of the field was lowered, for example when the path passes beside or
    // above the stock.
    if (sim.summary.lowest)
        out << place(sim.summary.lowest->at) << " (" << r.isn_text(sim.summary.lowest->file, sim.summary.lowest->isn) << ")\n";
    else
        out << "nothing cut\n";
    out << "  cutting time      " << fixed(sim.summary.cutting_minutes, 2) << " min for " << fixed(sim.summary.cutting_length)
        << " at the program's feeds";
    // The length before this includes the moves without a feed, the minutes do not: 100 of length
    // with 20 before any feed gives the time of the other 80.
    if (sim.summary.length_without_feed > 0.0)
        out << " (" << fixed(sim.summary.length_without_feed) << " of it before any feed, not counted)";
    out << "\n";
    // 0 stands for no such move.
    if (r.isn_without_cutter != 0)
        out << "  no cutter         the moves before the first CUTR (from "
            << r.isn_text(r.file_without_cutter, r.isn_without_cutter) << ") are not simulated\n";
    out << "Faults\n";
    out << "  rapid into stock  ";
    // A count above 0 comes with first set, as the sweep records both together; that is why first
    // is read without a test of its own.
    if (sim.rapid.moves == 0)
        out << "none\n";
    else
        out << sim.rapid.moves << (sim.rapid.moves == 1 ? " move" : " moves") << ", the first at "
            << r.isn_text(sim.rapid.first->file, sim.rapid.first->isn) << ", " << fixed(sim.rapid.first->depth) << " deep at " << place(sim.rapid.first->at)
            << "\n";
    out << "  below the floor   ";
    // "Not checked" is kept apart from "none", since a count of 0 also results when no floor was
    // given.
    if (!r.floor_checked)
        out << "not checked (no --floor)\n";
    else if (sim.floor.moves == 0)
        out << "none\n";
    else
        out << sim.floor.moves << (sim.floor.moves == 1 ? " move" : " moves") << ", the first at "
            << r.isn_text(sim.floor.first->file, sim.floor.first->isn) << ", " << place(sim.floor.first->at) << "; the lowest Z " << fixed(sim.floor.lowest)
            << "\n";
    // run_simulation names the region of --part "part", and that name is not printed. A job's
    // region shows its own name after the source.
    for (const RegionFaults& region : r.part) {
        out << "  against           " << r.part_source << (region.name == "part" ? "" : " " + region.name)
            << (region.name == "part" ? " down to Z " : " to Z ") << fixed(region.depth) << "\n";
        print_area(r, "  gouge             ", region.gouge, out);
        print_area(r, "  left uncut        ", region.uncut, out);
    }
}

// Builds the JSON by hand in a fixed order of keys. Needs the field and the simulation set and at
// least one input; commas are written before the second and later items of a list, so an empty
// list stays valid.
std::string json_report(const Report& r)
{
    const Stock& s = r.field->stock;
    const Simulation& sim = *r.simulation;
    std::string j = "{\n";
    // "input" is the first file even when several are cut, and "inputs" is added beside it then: a
    // tool that knows one file finds its key in both cases.
    j += "  \"input\": " + json_string(r.inputs.front()) + ",\n";
    if (r.inputs.size() > 1) {
        j += "  \"inputs\": [";
        for (std::size_t k = 0; k < r.inputs.size(); ++k)
            j += (k ? ", " : "") + json_string(r.inputs[k]);
        j += "],\n";
    }
    j += "  \"stock\": {\"x0\": " + json_number(s.x0) + ", \"y0\": " + json_number(s.y0) + ", \"z0\": " +
         json_number(s.z0) + ", \"x1\": " + json_number(s.x1) + ", \"y1\": " + json_number(s.y1) + ", \"z1\": " +
         json_number(s.z1) + ", \"source\": " + json_string(r.stock_source) + "},\n";
    j += "  \"grid\": {\"step\": " + json_number(r.field->step) + ", \"nx\": " + std::to_string(r.field->nx) +
         ", \"ny\": " + std::to_string(r.field->ny) + ", \"source\": " + json_string(r.grid_source) + "},\n";
    j += "  \"cutters\": [";
    for (std::size_t k = 0; k < r.cutters.size(); ++k)
        j += (k ? ", " : "") + json_string(r.cutters[k]);
    j += "],\n";
    j += "  \"moves\": " + std::to_string(sim.summary.moves) + ",\n";
    j += "  \"volume_removed\": " + json_number(r.volume) + ",\n";
    j += "  \"lowest_cut\": " + json_place(r, sim.summary.lowest) + ",\n";
    // Moves before any feed are in the length but not in the minutes, so the length divided by the
    // minutes is the mean feed only when every cutting move had one.
    j += "  \"cutting_minutes\": " + json_number(sim.summary.cutting_minutes) + ",\n";
    j += "  \"cutting_length\": " + json_number(sim.summary.cutting_length) + ",\n";
    j += "  \"faults\": {\n";
    j += "    \"rapid_into_stock\": {\"moves\": " + std::to_string(sim.rapid.moves) + ", \"first\": " +
         json_place(r, sim.rapid.first) + "},\n";
    j += "    \"below_floor\": ";
    // null says that no floor was given; a floor that was kept gives 0 moves and a null first.
    if (r.floor_checked)
        j += "{\"moves\": " + std::to_string(sim.floor.moves) + ", \"first\": " + json_place(r, sim.floor.first) + "}";
    else
        j += "null";
    j += ",\n    \"part\": [";
    for (std::size_t k = 0; k < r.part.size(); ++k) {
        const RegionFaults& region = r.part[k];
        // Serves gouge and uncut alike. The worst place becomes null when the area has none.
        const auto area = [&r](const AreaFault& f) {
            return "{\"cells\": " + std::to_string(f.cells) + ", \"area\": " + json_number(f.area) +
                   ", \"worst\": " + json_place(r, f.worst) + "}";
        };
        // The std::string is needed: the choice gives a plain character pointer, and two of those
        // cannot be joined with +.
        j += std::string(k ? ", " : "") + "{\"region\": " + json_string(region.name) + ", \"depth\": " +
             json_number(region.depth) + ", \"gouge\": " + area(region.gouge) + ", \"uncut\": " +
             area(region.uncut) + "}";
    }
    j += "]\n  },\n";
    j += std::string("  \"fault\": ") + (r.any_fault() ? "true" : "false") + "\n}\n";
    return j;
}

} // namespace vorl::sim
