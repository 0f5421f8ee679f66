// The message table against the guide's table of messages, and against the source tree.
#include "messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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
    const std::regex quoted("\"([^\"]+)\"");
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
        for (std::sregex_iterator m(names.begin(), names.end(), quoted), stop; m != stop; ++m)
            messages[without_trailing_blanks((*m)[1])] = without_trailing_blanks(what_to_do);
    }
    return messages;
}

// The guide writes each figure of a form as a word in lower case: "@" matches such a word.
std::regex form_pattern(std::string_view form)
{
    std::string pattern;
    for (char c : without_trailing_blanks(std::string(form))) {
        if (c == '@')
            pattern += "[a-z]+";
        else if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += std::string("\\") + c;
        else
            pattern += c;
    }
    return std::regex(pattern);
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
        const std::regex pattern = form_pattern(form.form);
        int rows = 0;
        for (const auto& [text, what_to_do] : guide)
            if (std::regex_match(text, pattern)) {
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
            known = known || std::regex_match(text, form_pattern(form.form));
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
    const std::regex named("inline constexpr Message (\\w+)\\{");
    const std::regex named_form("inline constexpr MessageForm (\\w+)\\{");
    const auto count = [&](const std::regex& r) {
        return static_cast<std::size_t>(std::distance(std::sregex_iterator(header.begin(), header.end(), r), std::sregex_iterator()));
    };
    EXPECT_EQ(count(named), all_messages.size());
    EXPECT_EQ(count(named_form), all_message_forms.size());

    const std::regex own_text("Message\\s*[({]\\s*\"|report_error\\s*\\(\\s*\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VORL_SOURCE_DIR "/src")) {
        const std::filesystem::path& path = entry.path();
        if (path.filename() == "messages.h" || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        const std::string text = read_file(path);
        EXPECT_FALSE(std::regex_search(text, own_text)) << path << " writes a message text of its own";
    }
}

} // namespace
