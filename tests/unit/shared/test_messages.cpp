// The message table against the guide's table of messages, and against the source tree.
#include "messages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace vorl;

namespace {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string without_trailing_blanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Every message of the guide's tables of error messages, with the "What to do" column of its row.
// A row may name several messages, each in quotes, in its first column.
std::map<std::string, std::string> guide_messages()
{
    const std::string guide = read_file(VORL_SOURCE_DIR "/docs/language.md");
    const std::size_t section = guide.find("\n## Error messages");
    EXPECT_NE(section, std::string::npos);
    std::size_t end = guide.find("\n## ", section + 1);
    std::istringstream lines(guide.substr(section, end == std::string::npos ? std::string::npos : end - section));
    std::map<std::string, std::string> messages;
    // The tables of error lines of the three programs that share the reporter; the guide's
    // other tables list the programs' other lines.
    const std::set<std::string> reporting = {"### Section 1", "### Section 2", "### ORBISCO"};
    std::string program;
    bool error_table = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("### ", 0) == 0)
            program = line;
        if (line.rfind("| Message |", 0) == 0)
            error_table = reporting.count(program) > 0 && line == "| Message | Cause | What to do |";
        if (!error_table || line.rfind("| \"", 0) != 0)
            continue;
        const std::size_t first_bar = line.find('|', 1);
        const std::size_t last_bar = line.rfind('|');
        const std::size_t before_last = line.rfind('|', last_bar - 1);
        const std::string names = line.substr(1, first_bar - 1);
        const std::string what_to_do = line.substr(before_last + 1, last_bar - before_last - 1);
        for (std::size_t open = names.find('"'); open != std::string::npos; open = names.find('"', open)) {
            const std::size_t close = names.find('"', open + 1);
            if (close == std::string::npos)
                break;
            messages[without_trailing_blanks(names.substr(open + 1, close - open - 1))] =
                without_trailing_blanks(what_to_do);
            open = close + 1;
        }
    }
    return messages;
}

// The guide writes each figure of a form as a word in lower case: "@" matches such a word.
bool matches_form(std::string_view text, std::string_view form)
{
    if (form.empty())
        return text.empty();
    if (form.front() != '@')
        return !text.empty() && text.front() == form.front() && matches_form(text.substr(1), form.substr(1));
    std::size_t word = 0;
    while (word < text.size() && text[word] >= 'a' && text[word] <= 'z') {
        ++word;
        if (matches_form(text.substr(word), form.substr(1)))
            return true;
    }
    return false;
}

bool matches_form(const std::string& text, const MessageForm& form)
{
    return matches_form(text, without_trailing_blanks(std::string(form.form)));
}

// Whether the text has the name followed, across blanks, by one of the openers and a quote: a
// message text written in place.
bool writes(const std::string& text, std::string_view name, std::string_view openers)
{
    const auto skip_blanks = [&](std::size_t p) {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\n'))
            ++p;
        return p;
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        std::size_t p = skip_blanks(at + name.size());
        if (p >= text.size() || openers.find(text[p]) == std::string_view::npos)
            continue;
        p = skip_blanks(p + 1);
        if (p < text.size() && text[p] == '"')
            return true;
    }
    return false;
}

std::size_t definitions(const std::string& header, std::string_view opening)
{
    std::size_t count = 0;
    for (std::size_t at = header.find(opening); at != std::string::npos; at = header.find(opening, at + 1)) {
        std::size_t p = at + opening.size();
        while (p < header.size() && (std::isalnum(static_cast<unsigned char>(header[p])) || header[p] == '_'))
            ++p;
        if (p > at + opening.size() && p < header.size() && header[p] == '{')
            ++count;
    }
    return count;
}

TEST(MessageTable, EveryMessageHasItsRowInTheGuideWithWhatToDo)
{
    const std::map<std::string, std::string> guide = guide_messages();
    ASSERT_GT(guide.size(), 50u);
    for (const Message& message : all_messages) {
        // The guide quotes the message as the error line shows it.
        const std::string shown = without_trailing_blanks(message.shown());
        auto row = guide.find(shown);
        if (row == guide.end()) {
            ADD_FAILURE() << '"' << message.text << "\" has no row in docs/language.md";
            continue;
        }
        EXPECT_GT(row->second.size(), 3u) << '"' << message.text << "\" says nothing about what to do";
    }
    for (const MessageForm& form : all_message_forms) {
        int rows = 0;
        for (const auto& [text, what_to_do] : guide)
            if (matches_form(text, form)) {
                ++rows;
                EXPECT_GT(what_to_do.size(), 3u) << form.form;
            }
        EXPECT_EQ(rows, 1) << '"' << form.form << "\" needs one row in docs/language.md";
    }
}

TEST(MessageTable, EveryRowOfTheGuideIsAMessageOfTheTable)
{
    std::set<std::string> printed;
    for (const Message& message : all_messages)
        printed.insert(without_trailing_blanks(message.shown()));
    for (const auto& [text, what_to_do] : guide_messages()) {
        bool known = printed.count(text) > 0;
        for (const MessageForm& form : all_message_forms)
            known = known || matches_form(text, form);
        EXPECT_TRUE(known) << '"' << text << "\" is in the guide but no program prints it";
    }
}

TEST(MessageTable, EachMessageOnceAndWithinTheErrorLine)
{
    std::set<std::string_view> texts;
    for (const Message& message : all_messages) {
        EXPECT_TRUE(texts.insert(message.text).second) << '"' << message.text << "\" is in the table twice";
        // The error line has room for 32 pieces of two characters.
        EXPECT_GE(message.length, 1) << message.text;
        EXPECT_LE(message.length, 64) << message.text;
        // The length leaves out at most the stored trailing blank (one exception shows less).
        EXPECT_LE(message.length, static_cast<int>(message.text.size())) << message.text;
    }
    for (const MessageForm& form : all_message_forms)
        EXPECT_TRUE(texts.insert(form.form).second) << form.form;
}

TEST(MessageTable, FormsPutTheirFiguresInOrder)
{
    EXPECT_EQ(msg::canon_record_truncated.fill({"12", "40"}), "CANON DATA RECORD TRUNCATED: 12 OF 40 WORDS");
    EXPECT_EQ(msg::canon_entry_past_end.fill({"7"}), "CANON ENTRY AT WORD 7 RUNS PAST THE END");
}

// The table is complete when every message the header names stands in all_messages; and no
// source outside the table writes a message text of its own.
TEST(MessageTable, TheTableHoldsEveryNamedMessageAndNoSourceWritesOne)
{
    const std::string header = read_file(VORL_SOURCE_DIR "/src/shared/messages.h");
    EXPECT_EQ(definitions(header, "inline constexpr Message "), all_messages.size());
    EXPECT_EQ(definitions(header, "inline constexpr MessageForm "), all_message_forms.size());

    for (const auto& entry : std::filesystem::recursive_directory_iterator(VORL_SOURCE_DIR "/src")) {
        const std::filesystem::path& path = entry.path();
        if (path.filename() == "messages.h" || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        const std::string text = read_file(path);
        EXPECT_FALSE(writes(text, "Message", "({") || writes(text, "report_error", "("))
            << path << " writes a message text of its own";
    }
}

} // namespace
