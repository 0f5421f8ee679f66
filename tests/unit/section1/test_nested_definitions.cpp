// Nested definitions: in-place geometry of motion statements under generated names, and the
// statement records written for them.
#include "../shared/statement_builder.h"

#include "canon.h"
#include "error_reporter.h"
#include "geometry_dispatch.h"
#include "nested_definitions.h"
#include "record_file.h"
#include "statement_records.h"
#include "vocab_codes.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace vorl;
using namespace vorl::sec1;
using vorl::testing::StatementBuilder;

namespace {

constexpr Token a0 = 57600;

struct NestedRun {
    std::ostringstream console;
    ErrorReporter errors;
    Canon canon;
    GeometryContext geometry{canon, errors};
    NestedDefinitions names;
    ProgramDataFile program_data;
    std::string path;

    NestedRun()
    {
        errors.out = &console;
        char name[] = "/tmp/vorl-nested-XXXXXX";
        int fd = mkstemp(name);
        close(fd);
        path = name;
        EXPECT_TRUE(program_data.open(path));
    }
    ~NestedRun() { unlink(path.c_str()); }

    bool expand(Statement statement) { return expand_nested_definitions(statement, geometry, names, program_data, 7); }

    // The tokens of every record written so far.
    std::vector<std::vector<Token>> records()
    {
        program_data.close();
        RecordReader reader;
        EXPECT_TRUE(reader.open(path));
        std::vector<std::vector<Token>> result;
        std::vector<Word> words(600);
        std::size_t count = 0;
        while (reader.read_words(words, count) == RecordStatus::ok) {
            int nx = words[3];
            std::vector<Token> tokens;
            for (int i = 0; i < nx; ++i)
                tokens.push_back(static_cast<Token>(words[static_cast<std::size_t>(5 + i)]));
            result.push_back(tokens);
        }
        return result;
    }
};

} // namespace

TEST(NestedDefinitions, PointsInPlaceGetGeneratedNames)
{
    NestedRun run;
    EXPECT_TRUE(run.expand(StatementBuilder(code::from).values({1, 2, 3}).done()));
    EXPECT_TRUE(run.expand(StatementBuilder(code::gto).values({4, 5, 6}).done()));
    auto records = run.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (std::vector<Token>{code::from, a0, 10}));
    EXPECT_EQ(records[1], (std::vector<Token>{code::gto, a0 + 1, 10}));
    CanonEntry point;
    ASSERT_TRUE(run.canon.fetch(a0 + 1, point));
    EXPECT_EQ(point.value(1), 4.0f);
    EXPECT_EQ(point.value(3), 6.0f);
    EXPECT_EQ(run.console.str(), "");
}

TEST(NestedDefinitions, SingleNameNeedsNoDefinition)
{
    NestedRun run;
    Token p1 = token::name_token('P', 1);
    // FROM/P1 is written as it stands; FIN is not a statement with geometry in place.
    EXPECT_TRUE(run.expand(StatementBuilder(code::from).token(p1).done()));
    EXPECT_FALSE(run.expand(StatementBuilder(code::fin).done()));
    auto records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<Token>{code::from, p1, 10}));
    EXPECT_EQ(run.names.next_name, NestedDefinitions::first_name);
}

TEST(NestedDefinitions, FailedDefinitionLeavesTheStatementToTheCaller)
{
    NestedRun run;
    Token p1 = token::name_token('P', 1), p2 = token::name_token('P', 2);
    // Two names that are not in the canon: the point definition refuses them. The refused
    // definition has used its name a0 up, so the next point in place is a1.
    EXPECT_FALSE(run.expand(StatementBuilder(code::from).token(p1).comma().token(p2).done()));
    EXPECT_EQ(run.names.next_name, NestedDefinitions::first_name + 1);
    EXPECT_TRUE(run.expand(StatementBuilder(code::gto).values({4, 5, 6}).done()));
    auto records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<Token>{code::gto, a0 + 1, 10}));
    CanonEntry point;
    EXPECT_FALSE(run.canon.fetch(a0, point));
    ASSERT_TRUE(run.canon.fetch(a0 + 1, point));
    EXPECT_EQ(point.value(1), 4.0f);
}

TEST(NestedDefinitions, GeneratedNamesRunOut)
{
    NestedRun run;
    run.names.next_name = NestedDefinitions::last_name;
    EXPECT_TRUE(run.expand(StatementBuilder(code::gto).values({1, 1, 1}).done()));
    EXPECT_FALSE(run.expand(StatementBuilder(code::gto).values({2, 2, 2}).done()));
    EXPECT_EQ(run.console.str(), vorl::testing::error_line(1, 0, "SYMBOL GENERATION OVERFLOW"));
    auto records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<Token>{code::gto, 65279, 10}));
}

TEST(NestedDefinitions, ArcAndHelixFindTheirCircle)
{
    NestedRun run;
    Token c1 = token::name_token('C', 1);
    // ARC/ON, C1 takes the named circle as it stands; ARC/ without a circle and HLX whose circle
    // would begin past the statement's end are refused with their messages.
    EXPECT_TRUE(run.expand(StatementBuilder(code::arc).token(code::on).comma().token(c1).done()));
    EXPECT_FALSE(run.expand(StatementBuilder(code::arc).values({1, 2}).done()));
    EXPECT_FALSE(run.expand(StatementBuilder(code::hlx).values({1, 2}).done()));
    EXPECT_EQ(run.console.str(), vorl::testing::error_line(1, 0, "ARC SYNTAX ERROR") +
                                     vorl::testing::error_line(2, 0, "HELIX GENERATION FAILED "));
    auto records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<Token>{code::arc, code::on, ',', c1, 10}));
}
