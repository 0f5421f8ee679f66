// Cutting a job into part programs: each unit's own need (its statements' canon words, the
// geometry it brings in) added while the part holds it; a part full, the next begins.
#include "job_split.h"

#include <map>
#include <string_view>

namespace vorl::dxf {

namespace {

// What every part holds besides its units: PNO, the geometry's REM, the part's REM and FIN; the
// FROM and the return to it (a point each); a drill cycle taken up again after a part break (its
// retract a point, three REM lines, the tool's four statements, the feed, the cycle and its end).
constexpr CanonNeed part_overhead{3 * 8, 4 + 1 + 2 + 3 + 3 + 4 + 3};

// The names in a statement's text: a letter and digits, between other characters.
template <typename Take>
void each_name(std::string_view text, Take take)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto alnum = [&](std::size_t k) {
            const char c = text[k];
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        };
        if (!alnum(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && alnum(end))
            ++end;
        const std::string_view word = text.substr(i, end - i);
        if (word.size() > 1 && word[0] >= 'A' && word[0] <= 'Z' &&
            word.find_first_not_of("0123456789", 1) == std::string_view::npos)
            take(word);
        i = end;
    }
}

// Which of the drawing's statements a part takes, and what they cost it.
class GeometryUse {
public:
    explicit GeometryUse(const std::vector<Statement>& geometry)
        : geometry_(geometry), taken_(geometry.size(), false), block_(geometry.size(), none)
    {
        std::size_t block = none;
        for (std::size_t i = 0; i < geometry.size(); ++i) {
            const Statement& s = geometry[i];
            if (s.is_text) {
                block = i;
                continue;
            }
            block_[i] = block;
            const auto slash = s.text.find('/'), equals = s.text.find('=');
            if (slash != std::string::npos && equals != std::string::npos && slash < equals)
                defined_.emplace(s.text.substr(slash + 1, equals - slash - 1), i);
        }
    }

    // Takes in what the statement uses; answers what that adds to the part.
    CanonNeed add(const Statement& s)
    {
        CanonNeed added;
        if (s.is_text)
            return added;
        each_name(s.text, [&](std::string_view name) { take(name, added); });
        return added;
    }

    void clear() { taken_.assign(geometry_.size(), false); }

    std::vector<Statement> statements() const
    {
        std::vector<Statement> out;
        std::size_t block = none;
        for (std::size_t i = 0; i < geometry_.size(); ++i) {
            if (!taken_[i])
                continue;
            if (block_[i] != block && block_[i] != none)
                out.push_back(geometry_[block_[i]]);
            block = block_[i];
            out.push_back(geometry_[i]);
        }
        return out;
    }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    void take(std::string_view name, CanonNeed& added)
    {
        const auto found = defined_.find(name);
        if (found == defined_.end() || taken_[found->second])
            return;
        const std::size_t i = found->second;
        // The entity's REM line comes with its first definition taken.
        const std::size_t block = block_[i];
        bool block_new = block != none;
        for (std::size_t k = block == none ? i : block + 1; block_new && k < geometry_.size() && block_[k] == block; ++k)
            block_new = !taken_[k];
        taken_[i] = true;
        added.words += canon_words(geometry_[i]);
        added.statements += 1 + (block_new ? 1 : 0);
        // A definition in terms of others: what it names after its "=".
        const std::string& text = geometry_[i].text;
        each_name(std::string_view(text).substr(text.find('=') + 1), [&](std::string_view used) { take(used, added); });
    }

    const std::vector<Statement>& geometry_;
    std::vector<bool> taken_;
    std::vector<std::size_t> block_; // the REM line above each statement
    std::map<std::string, std::size_t, std::less<>> defined_;
};

void add_to(CanonNeed& total, const CanonNeed& more)
{
    total.words += more.words;
    total.statements += more.statements;
}

bool within(const CanonNeed& need, const PartLimits& limits)
{
    return need.words <= limits.words && need.statements <= limits.statements;
}

} // namespace

JobSplit split_job(const std::vector<Statement>& geometry, const std::vector<Statement>& job,
                   const std::vector<std::size_t>& units, const PartLimits& limits)
{
    JobSplit split;
    GeometryUse use(geometry);
    CanonNeed part = part_overhead;
    auto need_of = [&](std::size_t k) {
        CanonNeed need;
        const std::size_t end = k + 1 < units.size() ? units[k + 1] : job.size();
        for (std::size_t i = units[k]; i < end && i < job.size(); ++i) {
            need.words += canon_words(job[i]);
            need.statements += 1;
            add_to(need, use.add(job[i]));
        }
        return need;
    };
    for (std::size_t k = 0; k < units.size(); ++k) {
        CanonNeed with = part;
        add_to(with, need_of(k));
        if (!within(with, limits) && k > 0) {
            // This unit begins the next part, with the geometry it needs of its own.
            use.clear();
            with = part_overhead;
            add_to(with, need_of(k));
            split.part_starts.push_back(k);
        }
        if (!within(with, limits)) {
            split.part_starts.clear();
            split.fault = with.words > limits.words
                              ? "the drawing needs " + std::to_string(with.words) + " canon words and Section 1 holds " +
                                    std::to_string(limits.words)
                              : "the drawing needs " + std::to_string(with.statements) +
                                    " statements and Section 1 reads " + std::to_string(limits.statements);
            split.fault += " for one of its operations alone: take fewer entities (--layer) or simplify the drawing";
            return split;
        }
        part = with;
    }
    return split;
}

std::vector<Statement> geometry_used(const std::vector<Statement>& geometry, const std::vector<Statement>& statements)
{
    GeometryUse use(geometry);
    for (const Statement& s : statements)
        use.add(s);
    return use.statements();
}

std::string part_file_name(const std::string& output, std::size_t part)
{
    const std::size_t slash = output.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = output.find('.', name_at);
    const std::string number = "-" + std::to_string(part);
    if (dot == std::string::npos)
        return output + number;
    return output.substr(0, dot) + number + output.substr(dot);
}

} // namespace vorl::dxf
