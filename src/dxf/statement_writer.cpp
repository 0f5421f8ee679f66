// Statements as the lines of a source file, each within what Section 1 reads.
#include "statement_writer.h"

namespace vorl::dxf {

namespace {
constexpr std::string_view indent = "   ";
}

std::vector<std::string> source_lines(const Statement& s)
{
    if (s.is_text)
        return {s.text.substr(0, last_column)};
    std::vector<std::string> lines;
    std::size_t used = 0; // characters of the statement so far, continuation blanks included
    std::string rest = s.text;
    bool first = true;
    while (true) {
        const std::string lead = first ? "" : std::string(indent);
        if (lead.size() + rest.size() <= last_column) {
            lines.push_back(lead + rest);
            used += lead.size() + rest.size();
            break;
        }
        // Break after the last comma that leaves room for the "&".
        const std::size_t room = last_column - lead.size() - 1;
        const std::size_t comma = rest.rfind(',', room - 1);
        if (comma == std::string::npos || comma == 0)
            return {};
        lines.push_back(lead + rest.substr(0, comma + 1) + "&");
        used += lead.size() + comma + 1;
        rest = rest.substr(comma + 1);
        first = false;
    }
    if (used > static_cast<std::size_t>(longest_statement))
        return {};
    return lines;
}

std::string statements_text(const std::vector<Statement>& statements, std::string& text)
{
    for (const Statement& s : statements) {
        const std::vector<std::string> lines = source_lines(s);
        if (lines.empty())
            return "a statement longer than " + longest_statement_text() + ": " + s.text;
        for (const std::string& line : lines) {
            text += line;
            text += '\n';
        }
    }
    return {};
}

} // namespace vorl::dxf
