// The post processor's run: vocabulary, CL data in, items through the dialect's table, G-code out.
#include "post_run.h"

#include "cutter_table.h"
#include "dialects.h"
#include "file_names.h"
#include "header.h"
#include "join.h"
#include "mapping.h"
#include "motion.h"
#include "options.h"
#include "post_records.h"
#include "summary.h"
#include "vocab_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

namespace vorl::post {

namespace {

// The vocabulary names the words of the records the post writes as comments. It is looked for
// where the other programs look, without their console messages.
bool load_words(Vocabulary& vocabulary)
{
    for (const std::string& path : vocabulary_file_candidates())
        if (load_vocabulary_file(vocabulary, path) == VocabularyLoad::loaded)
            return true;
    return false;
}

} // namespace

namespace {

// A contour that drives a circle in steps writes one circle record and motion per step: the
// steps along one circle, each starting where the last ended, are one run of arcs.
bool continues_on_circle(const Item& held, const Item& next, double tolerance)
{
    if (!held.circle || !next.circle || next.from || next.points.empty())
        return false;
    const Circle& a = *held.circle;
    const Circle& b = *next.circle;
    for (std::size_t k = 0; k < 3; ++k)
        if (std::fabs(a.centre[k] - b.centre[k]) > tolerance || std::fabs(a.axis[k] - b.axis[k]) > tolerance)
            return false;
    if (std::fabs(a.radius - b.radius) > tolerance)
        return false;
    const Point& end = held.points.back();
    const Point& start = next.points.front();
    return std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]) <= tolerance;
}

} // namespace

bool post_items(Post& p, ClInput& input)
{
    Item item;
    std::optional<Item> held; // a motion on a circle, waiting for the steps that continue it
    const auto post_held = [&p, &held] {
        if (!held)
            return;
        const int isn = p.isn;
        p.isn = held->isn;
        post_motion(p, *held);
        p.isn = isn;
        held.reset();
    };
    bool first = true;
    while (!p.error && input.next(item)) {
        p.isn = item.isn;
        // The part's title, when it opens the CL data, is the header's first line.
        const bool title = item.kind == ItemKind::record && item.record.type == cl::type_post &&
                           item.record.subtype == code::vocabulary_index(code::pno);
        if (first && title && p.file == 0) {
            first = false;
            p.title = record_text(item.record);
            p.title_isn = item.isn;
            continue;
        }
        first = false;
        write_preamble(p);
        if (item.kind == ItemKind::motion && held && continues_on_circle(*held, item, p.tolerance)) {
            held->points.insert(held->points.end(), item.points.begin() + 1, item.points.end());
            continue;
        }
        post_held();
        if (p.error)
            break;
        switch (item.kind) {
        case ItemKind::motion:
            if (item.circle && !item.from && !p.cycle)
                held = item;
            else
                post_motion(p, item);
            break;
        case ItemKind::end:
            post_end(p, item.record);
            return !p.error;
        case ItemKind::record:
            if (item.record.type == cl::type_post || item.record.type == cl::type_control)
                routine_for(*p.dialect, item.record.subtype)(p, item.record);
            break; // a circle record no motion follows
        }
    }
    post_held();
    return false;
}

namespace {

// A post ready to run (its dialect known): numbers, tolerance, line numbers, vocabulary. False,
// with the message on err, when the vocabulary cannot be read.
bool prepare(Post& p, const Options& options, std::ostream& err)
{
    p.options = options;
    p.dialect = find_dialect(options.dialect);
    const bool mm = options.units == Units::mm;
    p.out.format.decimals = mm ? 3 : 4;
    p.tolerance = mm ? 0.001 : 0.0001;
    if (p.options.arc_fit < 0.0)
        p.options.arc_fit = p.tolerance;
    p.out.line_numbers = options.line_numbers;
    p.out.line_number_limit = p.dialect->line_number_limit;
    if (!load_words(p.vocabulary)) {
        err << "vorlpost: cannot read the vocabulary VORL.TBL (looked for in the current folder, beside "
               "the program and along PATH)\n";
        return false;
    }
    return true;
}

// The clearance before a file: the highest point of it and of the files before it. Each file
// reaches its own clearance somewhere, above the stock they all cut.
std::optional<double> higher(std::optional<double> a, std::optional<double> b)
{
    if (a && b)
        return std::max(*a, *b);
    return a ? a : b;
}

// One pass over every CL data file, in their order; false, with the message on err, on the
// first error. `tops`: each file's highest point, when there are several.
bool post_pass(Post& p, const std::vector<std::optional<double>>& tops, const std::string& target,
               std::ostream& err)
{
    const std::vector<std::string>& inputs = p.options.inputs;
    std::optional<double> top; // of the files so far
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        ClInput input;
        if (!input.open(inputs[k])) {
            err << "vorlpost: " << input.problem().message() << "\n";
            return false;
        }
        p.file = k;
        p.last_file = k + 1 == inputs.size();
        if (inputs.size() > 1)
            p.file_label = inputs[k] + ": ";
        // The cutters come from the program data beside the CL data; without it (or with one
        // that is no plain file, or defines none) the tools' diameters are not known, which is
        // no error.
        std::string ignored;
        p.cutters = cutters_of_program_file(derive_name(inputs[k], "PRO"), ignored);
        if (k > 0)
            start_joined_file(p, inputs[k], higher(top, tops[k]));
        if (!post_items(p, input)) {
            err << "vorlpost: " << (input.problem() ? input.problem() : p.error).message() << "\n";
            err << "vorlpost: nothing written to " << target << "\n";
            return false;
        }
        if (k < tops.size())
            top = higher(top, tops[k]);
        p.after_file.push_back(p.summary);
    }
    return true;
}

} // namespace

int run_post(const Options& options, std::ostream& out, std::ostream& err)
{
    const Dialect* dialect = find_dialect(options.dialect);
    if (dialect == nullptr) {
        err << "vorlpost: unknown dialect '" << options.dialect << "'\n";
        return 1;
    }
    const std::vector<std::string>& inputs = options.inputs;
    if (inputs.empty()) {
        err << "vorlpost: no CL data file given\n";
        return 1;
    }
    const std::string target = options.output ? *options.output : default_output_name(inputs.front(), dialect->extension);
    if (const std::string replaced = input_replaced_by(target, inputs); !replaced.empty()) {
        err << "vorlpost: the output " << target << " would replace the CL data file " << replaced
            << ": give another --output\n";
        return 1;
    }
    if (const std::string repeated = repeated_input(inputs); !repeated.empty()) {
        err << "vorlpost: " << repeated << "\n";
        return 1;
    }
    // Where one file hands over to the next, the tool goes above every file so far and the
    // next: their highest points are known before the first pass, which adds up the moves
    // between files too.
    std::vector<std::optional<double>> tops;
    if (Problem problem; inputs.size() > 1 && !highest_points(inputs, tops, problem)) {
        err << "vorlpost: " << problem.message() << "\n";
        err << "vorlpost: nothing written to " << target << "\n";
        return 1;
    }
    // The header tells the whole program's figures before its first block: a first pass that
    // writes nothing (and warns of nothing) adds them up.
    Post figures;
    if (!prepare(figures, options, err) || !post_pass(figures, tops, target, err))
        return 1;
    Post p;
    p.messages = &err;
    if (!prepare(p, options, err))
        return 1;
    if (!p.out.open(target)) {
        err << "vorlpost: " << p.out.problem().message() << "\n";
        return 1;
    }
    p.title = figures.title;
    p.title_isn = figures.title_isn;
    p.named_tools = figures.named_tools;
    p.first_cutter = figures.first_cutter;
    write_header(p, figures.summary, machining_minutes(figures));
    if (!post_pass(p, tops, target, err)) {
        p.out.abandon();
        return 1;
    }
    if (!p.out.finish()) {
        err << "vorlpost: " << p.out.problem().message() << "\n";
        return 1;
    }
    if (options.summary) {
        std::ostream& shown = target == "-" ? err : out;
        print_summary(p, target, shown);
        if (!shown.flush()) {
            err << "vorlpost: cannot write the summary: " << (&shown == &out ? "standard output" : "standard error")
                << " failed\n";
            return 1;
        }
    }
    return 0;
}

} // namespace vorl::post
