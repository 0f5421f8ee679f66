// Planning a run: the stage commands and the names of everything each stage reads and writes.
#include "run_plan.h"

#include "dialect_names.h"
#include "file_names.h"

#include <algorithm>
#include <cassert>

namespace vorl::driver {

// Works out, before a stage is started, which programs a run needs and which file names each one
// reads and writes. make_plan settles whether the source is a drawing, derives the part's names
// from that, and pushes the stages in the order they must run. Outputs, needs and listings are
// bare names relative to the output folder, so a later stage's needs match an earlier stage's
// outputs by plain string comparison.
PartNames part_names(const std::string& source_file_name)
{
    PartNames names;
    names.source = source_file_name;
    // The first dot ends the stem, so "plate.v2.src" gives "plate"; a name without a dot is taken
    // whole, since substr accepts npos as a length.
    names.stem = source_file_name.substr(0, source_file_name.find('.'));
    names.pro = derive_name(source_file_name, "PRO");
    names.can = derive_name(source_file_name, "CAN");
    // Section 2 derives its CL file name from the program data file's name.
    names.clf = derive_name(names.pro, "CLF");
    return names;
}

std::string program_of_drawing(const std::string& drawing_file_name)
{
    return drawing_file_name.substr(0, drawing_file_name.find('.')) + ".src";
}

std::string listing_name(const PartNames& names, StageKind kind)
{
    switch (kind) {
    case StageKind::drawing:
        return names.stem + ".LD";
    case StageKind::section1:
        return names.stem + ".L1";
    case StageKind::section2:
        return names.stem + ".L2";
    case StageKind::post:
        return names.stem + ".LG";
    case StageKind::simulate:
        return names.stem + ".LS";
    case StageKind::plot:
        return names.stem + ".LP";
    }
    return {};
}

std::string folder_of(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/plate.src" keeps its slash: an empty result would mean the current folder, not the root.
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string file_of(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

namespace {

Stage stage_of(StageKind kind, std::string title, std::string program, std::vector<std::string> arguments)
{
    Stage stage;
    stage.kind = kind;
    stage.title = std::move(title);
    stage.program = std::move(program);
    stage.arguments = std::move(arguments);
    return stage;
}

// Section 1 on a program vorldxf wrote: it GETs nothing, Section 1 runs beside it.
Stage section1_beside(const PartNames& n)
{
    Stage section1 = stage_of(StageKind::section1, "Section 1", "vorlsec1", {n.source});
    section1.outputs = {n.pro, n.can};
    section1.needs = {n.source};
    section1.listing = listing_name(n, StageKind::section1);
    return section1;
}

Stage section2_of(const PartNames& n)
{
    Stage section2 = stage_of(StageKind::section2, "Section 2", "vorlsec2", {n.pro});
    section2.outputs = {n.clf};
    section2.needs = {n.pro, n.can};
    section2.listing = listing_name(n, StageKind::section2);
    return section2;
}

// The post of the CL data of `n`, or of several parts' in turn into one program named for `n`.
Stage post_of(const Options& options, const PartNames& n, const std::vector<std::string>& clfs)
{
    const DialectName* dialect = find_dialect_name(options.post_dialect);
    assert(dialect != nullptr && "parse_options takes only the table's dialects");
    std::string program = n.stem + std::string(dialect->extension);
    Stage post = stage_of(StageKind::post, "Post", "vorlpost", {"--dialect", options.post_dialect});
    post.arguments.insert(post.arguments.end(), options.post_options.begin(), options.post_options.end());
    post.arguments.insert(post.arguments.end(), {"--output", program});
    post.arguments.insert(post.arguments.end(), clfs.begin(), clfs.end());
    post.outputs = {program};
    post.needs = clfs;
    post.listing = listing_name(n, StageKind::post);
    return post;
}

// The simulation of `n`'s CL data; `part` the arguments that say what the part should be.
Stage simulation_of(const Options& options, const PartNames& n, const std::vector<std::string>& part)
{
    Stage sim = stage_of(StageKind::simulate, "Simulate", "vorlsim", options.sim_options);
    sim.arguments.insert(sim.arguments.end(), part.begin(), part.end());
    sim.arguments.insert(sim.arguments.end(), {"--picture", n.stem + ".sim.png", n.clf});
    sim.outputs = {n.stem + ".sim.png"};
    sim.needs.insert(sim.needs.end(), {n.clf, n.pro});
    sim.listing = listing_name(n, StageKind::simulate);
    return sim;
}

Stage plot_of(const Options& options, const PartNames& n)
{
    Stage plot = stage_of(StageKind::plot, "Plot", "ORBISCO", {n.clf});
    plot.arguments.insert(plot.arguments.end(), options.plot_options.begin(), options.plot_options.end());
    // A preview that shows only the axes tells nothing: without options the part is fitted.
    if (options.plot_options.empty())
        plot.arguments.push_back("/FT");
    plot.headless = true;
    // Without keys on its input the plotter draws once: one picture.
    plot.outputs = {"PPLOT.TEM", "PPLOT1.PNG"};
    plot.needs = {n.clf};
    plot.listing = listing_name(n, StageKind::plot);
    return plot;
}

} // namespace

bool is_job(const Options& options)
{
    return std::find(options.dxf_options.begin(), options.dxf_options.end(), "--job") != options.dxf_options.end();
}

std::string job_list_name(const PartNames& names) { return names.stem + ".job"; }

bool is_job_part(const PartNames& names, const std::string& file_name)
{
    const std::string head = names.stem + "-", tail = ".src";
    if (file_name.size() <= head.size() + tail.size() || !file_name.starts_with(head) || !file_name.ends_with(tail))
        return false;
    const std::string number = file_name.substr(head.size(), file_name.size() - head.size() - tail.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

RunPlan make_plan(const Options& options, const std::string& source_argument, const std::string& link)
{
    RunPlan plan;
    const std::string source = file_of(options.source);
    if (is_drawing(source))
        plan.drawing = source;
    plan.names = part_names(plan.drawing.empty() ? source : program_of_drawing(plan.drawing));
    plan.source_folder = folder_of(options.source);
    plan.output_folder = options.outdir.empty() ? plan.source_folder : options.outdir;
    if (!plan.output_folder.empty() && plan.output_folder != ".")
        plan.display_prefix = plan.output_folder.ends_with('/') ? plan.output_folder : plan.output_folder + "/";
    plan.link = link;
    plan.source_argument = source_argument;
    const PartNames& n = plan.names;
    const bool job = is_job(options);

    if (!plan.drawing.empty()) {
        Stage drawing = stage_of(StageKind::drawing, "Drawing", "vorldxf", {"--program"});
        drawing.arguments.insert(drawing.arguments.end(), options.dxf_options.begin(), options.dxf_options.end());
        drawing.arguments.insert(drawing.arguments.end(), {"--output", n.source, source_argument});
        drawing.outputs = {n.source};
        // A job writes beside its program what it cuts, and the list of its part programs when
        // it does not fit one.
        if (job)
            drawing.outputs.insert(drawing.outputs.end(), {n.stem + ".regions", job_list_name(n)});
        drawing.listing = listing_name(n, StageKind::drawing);
        plan.stages.push_back(drawing);
        plan.stages.push_back(section1_beside(n));
    } else {
        Stage section1 = stage_of(StageKind::section1, "Section 1", "vorlsec1", {source_argument});
        section1.in_source_folder = true;
        section1.outputs = {n.pro, n.can};
        section1.listing = listing_name(n, StageKind::section1);
        plan.stages.push_back(section1);
    }
    plan.stages.push_back(section2_of(n));
    if (!options.post_dialect.empty())
        plan.stages.push_back(post_of(options, n, {n.clf}));
    if (options.sim) {
        // A job's part is what vorldxf wrote it cut; another drawing's is its outline: the layer
        // vorldxf profiled, or the whole drawing.
        std::vector<std::string> part;
        if (!plan.drawing.empty() && job) {
            part = {"--regions", n.stem + ".regions"};
        } else if (!plan.drawing.empty()) {
            std::string layer;
            for (const std::string& word : options.dxf_options)
                if (word.starts_with("--profile="))
                    layer = ":" + word.substr(std::string("--profile=").size());
            part = {"--part", source_argument + layer};
        }
        Stage sim = simulation_of(options, n, part);
        if (!plan.drawing.empty() && job)
            sim.needs.insert(sim.needs.begin(), n.stem + ".regions");
        plan.stages.push_back(sim);
    }
    if (options.plot)
        plan.stages.push_back(plot_of(options, n));
    return plan;
}

std::vector<Stage> job_part_stages(const RunPlan& plan, const Options& options, const std::vector<std::string>& parts)
{
    std::vector<Stage> stages;
    std::vector<PartNames> names;
    std::vector<std::string> clfs;
    for (const std::string& part : parts) {
        names.push_back(part_names(part));
        clfs.push_back(names.back().clf);
    }
    for (const PartNames& n : names) {
        stages.push_back(section1_beside(n));
        stages.push_back(section2_of(n));
    }
    if (!options.post_dialect.empty())
        stages.push_back(post_of(options, plan.names, clfs));
    // Each part's cut judged against the regions it meant to cut, from the stock.
    if (options.sim)
        for (const PartNames& n : names) {
            Stage sim = simulation_of(options, n, {"--regions", n.stem + ".regions"});
            sim.needs.insert(sim.needs.begin(), n.stem + ".regions");
            stages.push_back(sim);
        }
    // The plotter names its pictures alone: each part's is kept under the part's name.
    if (options.plot)
        for (const PartNames& n : names) {
            Stage plot = plot_of(options, n);
            plot.kept_as = {"", n.stem + ".plot.png"};
            stages.push_back(plot);
        }
    return stages;
}

} // namespace vorl::driver
