// The run of vorlsim: the cutters, the stock (given or around the cutting moves), the field at its
// step, the moves swept in batches, the report and its outputs.
#include "sim_run.h"

#include "cl_moves.h"
#include "file_names.h"
#include "output_file.h"
#include "part_check.h"
#include "part_drawing.h"
#include "picture.h"
#include "report.h"
#include "simulate.h"
#include "sweep.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace vorl::sim {

namespace {

// Moves held at once: the batch the threads cut before the next is read (a few MB).
constexpr std::size_t batch_moves = 32'768;
// Around the cutting moves the default stock leaves the cutter's radius and a tenth of its
// diameter more, so that the outer edge of the cut shows as a wall.
constexpr double margin_share = 0.2;

struct Extent {
    bool any = false;
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    double radius = 0.0; // the largest cutter's
    void add(double x, double y, double z)
    {
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            z0 = z1 = z;
            any = true;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
        z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
};

// The CL data files cut in turn as one path: each with its own cutters (or the one given), and
// between two the way the joined program goes, up to the clearance and across.
struct Path {
    std::vector<std::string> files;
    std::vector<std::vector<CutterChange>> cutters; // each file's; empty with a given cutter
    std::optional<Cutter> given;
    std::vector<double> clearances; // each file's way in: the highest point of it and the files before
    std::string isn_prefix(std::size_t k) const { return files.size() > 1 ? files[k] + ": " : ""; }
};

// What the readers found on the way, over all the files.
struct PathFindings {
    int file_without_cutter = 0, isn_without_cutter = 0; // the first move with no cutter
    double milling_radius = 0.0;                          // the smallest that milled; 0 none
};

bool read_moves(const Path& path, const std::function<void(const std::vector<Move>&)>& take, PathFindings& found,
                std::string& problem)
{
    std::optional<Point> at;
    std::optional<Cutter> cutter;
    std::vector<Move> batch;
    batch.reserve(batch_moves);
    for (std::size_t k = 0; k < path.files.size(); ++k) {
        std::optional<JoinFrom> join;
        if (at && k < path.clearances.size())
            join = JoinFrom{*at, cutter, path.clearances[k]};
        MoveReader reader;
        if (!reader.open(path.files[k], path.given ? std::vector<CutterChange>{} : path.cutters[k], path.given,
                         static_cast<int>(k), path.isn_prefix(k), join)) {
            problem = reader.message();
            return false;
        }
        while (reader.next(batch, batch_moves)) {
            take(batch);
            batch.clear();
        }
        if (reader.failed()) {
            problem = reader.message();
            return false;
        }
        if (found.isn_without_cutter == 0 && reader.first_isn_without_cutter() != 0) {
            found.file_without_cutter = static_cast<int>(k);
            found.isn_without_cutter = reader.first_isn_without_cutter();
        }
        if (const double r = reader.smallest_milling_radius();
            r > 0.0 && (found.milling_radius == 0.0 || r < found.milling_radius))
            found.milling_radius = r;
        if (reader.position()) {
            at = reader.position();
            cutter = reader.last_cutter();
        }
    }
    return true;
}

// Each file's way in goes up to the highest point of that file and of every file before it.
bool find_clearances(Path& path, std::string& problem)
{
    std::optional<double> top;
    path.clearances.assign(path.files.size(), 0.0);
    for (std::size_t k = 0; k < path.files.size(); ++k) {
        MoveReader reader;
        if (!reader.open(path.files[k], path.given ? std::vector<CutterChange>{} : path.cutters[k], path.given,
                         static_cast<int>(k), path.isn_prefix(k))) {
            problem = reader.message();
            return false;
        }
        std::vector<Move> batch;
        while (reader.next(batch, batch_moves))
            batch.clear();
        if (reader.failed()) {
            problem = reader.message();
            return false;
        }
        if (reader.highest())
            top = top ? std::max(*top, *reader.highest()) : *reader.highest();
        path.clearances[k] = top.value_or(0.0);
    }
    return true;
}

std::string names_of(const std::vector<std::string>& inputs)
{
    std::string names;
    for (const std::string& name : inputs)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

std::string cutter_text(double diameter, double corner)
{
    const double radius = diameter / 2.0;
    std::string text = "D " + fixed(diameter);
    if (corner <= 0.0)
        return text + " flat";
    if (corner >= radius)
        return text + " ball";
    return text + " R " + fixed(corner) + " bull nose";
}

} // namespace

int run_simulation(const Options& o, std::ostream& out, std::ostream& err)
{
    const auto fail = [&err](const std::string& why) {
        err << "vorlsim: " << why << "\n";
        return 1;
    };
    Report report;
    report.inputs = o.inputs;
    const std::string& first = o.inputs.front();
    const bool several = o.inputs.size() > 1;

    if (const std::string repeated = repeated_input(o.inputs, "each CL data file cuts the stock once");
        !repeated.empty())
        return fail(repeated);
    for (const std::string& input : o.inputs) {
        // The CL data is read twice or three times: it must be a file, not a pipe.
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return fail(input + " is not a plain file: vorlsim reads the CL data more than once");
        // Of several files, one that cannot be read is named before any is cut.
        if (several) {
            if (std::FILE* f = std::fopen(input.c_str(), "rb"))
                std::fclose(f);
            else
                return fail("cannot open " + input + ": " + std::strerror(errno));
        }
    }

    // The cutters.
    Path path;
    path.files = o.inputs;
    std::vector<std::string> program_files;
    for (const std::string& input : o.inputs)
        program_files.push_back(derive_name(input, "PRO"));
    if (o.cutter_diameter) {
        path.given = Cutter{*o.cutter_diameter / 2.0, *o.cutter_corner};
        report.cutters.push_back(cutter_text(*o.cutter_diameter, *o.cutter_corner) + " (--cutter)");
    } else {
        for (std::size_t k = 0; k < o.inputs.size(); ++k) {
            std::string message;
            path.cutters.push_back(cutters_of_program_file(program_files[k], message));
            // A file after the first may define no cutter of its own: the tool before runs on.
            if (path.cutters.back().empty() && (k == 0 || message != no_cutter_defined))
                return fail("no cutter: " + program_files[k] + ": " + message + "; give --cutter D[,R]");
            for (const CutterChange& c : path.cutters.back())
                report.cutters.push_back(cutter_text(c.diameter, std::min<double>(c.corner, c.diameter / 2.0)) +
                                         " from " + report.isn_text(static_cast<int>(k), c.isn));
        }
    }

    std::string problem;
    std::string picture = o.picture;
    if (picture.empty() && !o.no_picture) {
        const auto slash = first.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : first.substr(0, slash + 1);
        std::string name = first.substr(folder.size());
        name = name.substr(0, name.find('.'));
        picture = folder + (name.empty() ? "part" : name) + ".sim.png";
    }
    if (o.no_picture)
        picture.clear();
    // The outputs must spare the inputs.
    std::vector<std::string> inputs;
    for (std::size_t k = 0; k < o.inputs.size(); ++k)
        inputs.insert(inputs.end(), {o.inputs[k], program_files[k]});
    if (o.part)
        inputs.push_back(o.part->file);
    if (!o.regions.empty())
        inputs.push_back(o.regions);
    if (o.stock_drawing)
        inputs.push_back(o.stock_drawing->file);
    for (const std::string& output : {o.report, picture})
        if (!output.empty() && output != "-")
            if (const std::string hit = input_replaced_by(output, inputs); !hit.empty())
                return fail(replaced_input_message(output, hit));

    // The drawings: the blank, and the part.
    std::vector<Outline> blank, part;
    std::vector<std::string> warnings;
    if (o.stock_drawing && !read_outlines(o.stock_drawing->file, o.stock_drawing->layer, blank, warnings, problem))
        return fail(problem);
    if (o.part && !read_outlines(o.part->file, o.part->layer, part, warnings, problem))
        return fail(problem);
    // Each warning once: the blank and the part can be the same drawing.
    std::set<std::string> said;
    for (const std::string& w : warnings)
        if (said.insert(w).second)
            err << "vorlsim: warning: " << w << "\n";
    JobRegions regions;
    if (!o.regions.empty() && !read_regions(o.regions, regions, problem))
        return fail(problem);

    // Between two files the tool goes up to the clearance: the highest point so far.
    if (several && !find_clearances(path, problem))
        return fail(problem);

    // The stock: given, or around the cutting moves.
    PathFindings found;
    Stock stock;
    if (o.stock) {
        stock = *o.stock;
        report.stock_source = "given";
    } else {
        Extent e;
        const auto take = [&e](const std::vector<Move>& moves) {
            for (const Move& m : moves) {
                e.radius = std::max(e.radius, m.cutter.radius);
                if (m.rapid)
                    continue;
                const Box b = move_box(m);
                e.add(b.x0 + m.cutter.radius, b.y0 + m.cutter.radius, m.from[2]);
                e.add(b.x1 - m.cutter.radius, b.y1 - m.cutter.radius, m.to[2]);
            }
        };
        if (!read_moves(path, take, found, problem))
            return fail(problem);
        const std::string names = names_of(o.inputs);
        if (!e.any)
            return fail(names + ": no cutting move to put a stock around: give --stock");
        const double margin = e.radius * (1.0 + margin_share);
        stock = {e.x0 - margin, e.y0 - margin, e.z0, e.x1 + margin, e.y1 + margin, e.z1};
        if (!(stock.z1 > stock.z0))
            return fail(names + ": the cutting moves all lie at Z " + fixed(stock.z0) +
                        ": no stock between the lowest cut and the highest feed move: give --stock");
        // A job's regions know its top: the feeds above it (a drill cycle's) are in the air.
        if (!o.regions.empty())
            stock.z1 = regions.top;
        const std::string up_to = o.regions.empty() ? "the highest feed move" : "the top of " + o.regions;
        report.stock_source = "around the cutting moves: their extent, the cutter radius and " +
                              fixed(e.radius * margin_share) + " more, from the lowest cut to " + up_to;
        if (!blank.empty()) {
            stock.x0 = stock.x1 = blank[0].x[0];
            stock.y0 = stock.y1 = blank[0].y[0];
            for (const Outline& b : blank)
                for (std::size_t k = 0; k < b.x.size(); ++k) {
                    stock.x0 = std::min(stock.x0, b.x[k]), stock.x1 = std::max(stock.x1, b.x[k]);
                    stock.y0 = std::min(stock.y0, b.y[k]), stock.y1 = std::max(stock.y1, b.y[k]);
                }
            report.stock_source = "the outline of " + o.stock_drawing->file +
                                  (o.stock_drawing->layer.empty() ? "" : ":" + o.stock_drawing->layer) +
                                  ", from the lowest cut to " + up_to;
        }
    }

    if (!(stock.x1 > stock.x0 && stock.y1 > stock.y0 && stock.z1 > stock.z0))
        return fail("the stock X " + fixed(stock.x0) + " to " + fixed(stock.x1) + ", Y " + fixed(stock.y0) + " to " +
                    fixed(stock.y1) + ", Z " + fixed(stock.z0) + " to " + fixed(stock.z1) + " holds nothing");

    // The field.
    HeightField field;
    const double step = o.grid ? *o.grid : default_step(stock);
    report.grid_source = o.grid ? "given" : "the finest within " + std::to_string(most_cells) + " cells";
    if (!make_field(field, stock, step, blank)) {
        const double cells = std::ceil((stock.x1 - stock.x0) / step) * std::ceil((stock.y1 - stock.y0) / step);
        return fail("a grid of " + fixed(step, 4) + " over the stock has " + fixed(cells, 0) + " cells, more than " +
                    std::to_string(most_cells) + ": give a coarser --grid");
    }
    report.field = &field;

    // The cut.
    SimulationSettings settings;
    settings.tolerance = o.tolerance;
    settings.floor = o.floor;
    settings.threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Simulation simulation(field, settings);
    PathFindings cutting;
    if (!read_moves(path, [&simulation](const std::vector<Move>& m) { simulation.run(m); }, cutting, problem))
        return fail(problem);
    report.simulation = &simulation;
    report.floor_checked = o.floor.has_value();
    report.volume = removed_volume(field);
    report.isn_without_cutter = cutting.isn_without_cutter;
    report.file_without_cutter = cutting.file_without_cutter;

    // The part: one solid region down to its depth, or the regions of a job.
    if (o.part || !o.regions.empty()) {
        // What the smallest milling cutter reaches: a drill only reaches its hole.
        double reach = path.given ? path.given->radius : cutting.milling_radius;
        if (reach == 0.0)
            for (const std::vector<CutterChange>& cutters : path.cutters)
                for (const CutterChange& c : cutters)
                    if (reach == 0.0 || c.diameter / 2.0 < reach)
                        reach = c.diameter / 2.0;
        if (o.part) {
            const PartRegion region{"part", part, o.part_depth ? *o.part_depth : stock.z0};
            report.part = check_part(field, {region}, reach, o.tolerance);
            report.part_source = o.part->file + (o.part->layer.empty() ? "" : ":" + o.part->layer);
        } else {
            report.part = check_regions(field, regions, reach, o.tolerance);
            report.part_source = o.regions;
        }
        // The move that first cut into the part at the deepest gouge.
        for (RegionFaults& r : report.part) {
            if (!r.gouge.worst)
                continue;
            FaultPlace& worst = *r.gouge.worst;
            const double limit = worst.at[2] + worst.depth - o.tolerance;
            PathFindings again;
            bool hit = false;
            const auto take = [&](const std::vector<Move>& moves) {
                for (const Move& m : moves)
                    if (!hit && lowest_over(m, worst.at[0], worst.at[1]) < limit) {
                        worst.isn = m.isn;
                        worst.file = m.file;
                        hit = true;
                    }
            };
            if (!read_moves(path, take, again, problem))
                return fail(problem);
        }
    }

    // The outputs.
    print_report(report, out);
    if (!o.report.empty()) {
        if (o.report == "-") {
            out << json_report(report);
        } else if (!write_output_file(o.report, json_report(report), problem)) {
            return fail(o.report + ": " + problem);
        }
    }
    if (!picture.empty()) {
        PictureFaults marks;
        marks.rapid_marks = &simulation.rapid.marks;
        if (simulation.floor.first)
            marks.floor_marks.push_back(simulation.floor.first->at);
        marks.part = &report.part;
        char grid[64];
        std::snprintf(grid, sizeof grid, "%.4g", field.step);
        const std::string title = names_of(o.inputs) + ": grid " + grid + ", " + std::to_string(field.nx) + " x " +
                                  std::to_string(field.ny) + " cells";
        if (!write_picture(picture, title, field, marks, problem))
            return fail(picture + ": " + problem);
        out << "Picture " << picture << "\n";
    }
    return report.any_fault() ? 2 : 0;
}

} // namespace vorl::sim
