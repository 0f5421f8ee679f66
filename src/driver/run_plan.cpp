// Planning a run: the stage commands and the names of everything each stage reads and writes.
#include "run_plan.h"

#include "dialect_names.h"
#include "file_names.h"

#include <algorithm>
#include <cassert>

namespace vorl::driver {

PartNames part_names(const std::string& source_file_name)
{
    PartNames names;
    names.source = source_file_name;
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

} // namespace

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
    const bool job = std::find(options.dxf_options.begin(), options.dxf_options.end(), "--job") != options.dxf_options.end();

    if (!plan.drawing.empty()) {
        Stage drawing = stage_of(StageKind::drawing, "Drawing", "vorldxf", {"--program"});
        drawing.arguments.insert(drawing.arguments.end(), options.dxf_options.begin(), options.dxf_options.end());
        drawing.arguments.insert(drawing.arguments.end(), {"--output", n.source, source_argument});
        drawing.outputs = {n.source};
        // A job writes beside its program what it cuts.
        if (job)
            drawing.outputs.push_back(n.stem + ".regions");
        plan.stages.push_back(drawing);
        // The program made from the drawing GETs nothing: Section 1 runs beside it.
        Stage section1 = stage_of(StageKind::section1, "Section 1", "vorlsec1", {n.source});
        section1.outputs = {n.pro, n.can};
        section1.needs = {n.source};
        plan.stages.push_back(section1);
    } else {
        Stage section1 = stage_of(StageKind::section1, "Section 1", "vorlsec1", {source_argument});
        section1.in_source_folder = true;
        section1.outputs = {n.pro, n.can};
        plan.stages.push_back(section1);
    }

    Stage section2 = stage_of(StageKind::section2, "Section 2", "vorlsec2", {n.pro});
    section2.outputs = {n.clf};
    section2.needs = {n.pro, n.can};
    plan.stages.push_back(section2);

    if (!options.post_dialect.empty()) {
        const DialectName* dialect = find_dialect_name(options.post_dialect);
        assert(dialect != nullptr && "parse_options takes only the table's dialects");
        std::string program = n.stem + std::string(dialect->extension);
        Stage post = stage_of(StageKind::post, "Post", "vorlpost", {"--dialect", options.post_dialect});
        post.arguments.insert(post.arguments.end(), options.post_options.begin(), options.post_options.end());
        post.arguments.insert(post.arguments.end(), {"--output", program, n.clf});
        post.outputs = {program};
        post.needs = {n.clf};
        plan.stages.push_back(post);
    }
    if (options.sim) {
        Stage sim = stage_of(StageKind::simulate, "Simulate", "vorlsim", options.sim_options);
        // A job's part is what vorldxf wrote it cut; another drawing's is its outline: the layer
        // vorldxf profiled, or the whole drawing.
        if (!plan.drawing.empty() && job) {
            sim.arguments.insert(sim.arguments.end(), {"--regions", n.stem + ".regions"});
            sim.needs.push_back(n.stem + ".regions");
        } else if (!plan.drawing.empty()) {
            std::string layer;
            for (const std::string& word : options.dxf_options)
                if (word.starts_with("--profile="))
                    layer = ":" + word.substr(std::string("--profile=").size());
            sim.arguments.insert(sim.arguments.end(), {"--part", source_argument + layer});
        }
        sim.arguments.insert(sim.arguments.end(), {"--picture", n.stem + ".sim.png", n.clf});
        sim.outputs = {n.stem + ".sim.png"};
        sim.needs.insert(sim.needs.end(), {n.clf, n.pro});
        plan.stages.push_back(sim);
    }
    if (options.plot) {
        Stage plot = stage_of(StageKind::plot, "Plot", "ORBISCO", {n.clf});
        plot.arguments.insert(plot.arguments.end(), options.plot_options.begin(), options.plot_options.end());
        // A preview that shows only the axes tells nothing: without options the part is fitted.
        if (options.plot_options.empty())
            plot.arguments.push_back("/FT");
        plot.headless = true;
        // Without keys on its input the plotter draws once: one picture.
        plot.outputs = {"PPLOT.TEM", "PPLOT1.PNG"};
        plot.needs = {n.clf};
        plan.stages.push_back(plot);
    }
    for (Stage& stage : plan.stages)
        stage.listing = listing_name(n, stage.kind);
    return plan;
}

} // namespace vorl::driver
