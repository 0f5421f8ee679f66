// The statement loop at the end of the 16-bit ISN: the source ends there, also when GET files
// would multiply it without end.
#include "error_reporter.h"
#include "record_file.h"
#include "section1.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorl;
using namespace vorl::sec1;
namespace fs = std::filesystem;

namespace {

// One Section 1 run of a source in a folder of its own, with the shipped vocabulary beside it.
struct LoopRun {
    fs::path old_directory = fs::current_path();
    fs::path folder = fs::temp_directory_path() / ("vorl_isn_limit_" + std::to_string(::getpid()));
    std::ostringstream console;
    std::unique_ptr<Section1> run = std::make_unique<Section1>();

    explicit LoopRun(const std::string& source, int counter_before = 0)
    {
        fs::create_directories(folder);
        fs::copy_file(fs::path(VORL_SOURCE_DIR) / "data" / "VORL.TBL", folder / "VORL.TBL",
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder / "part.src") << source;
        fs::current_path(folder);
        run->errors.out = &console;
        run->reader.out = &console;
        run->reader.statement_counter = counter_before;
        EXPECT_TRUE(run->sources[1].open("part.src"));
        EXPECT_TRUE(run->program_data.open("part.PRO"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_vocabulary(run->vocabulary), VocabularyLoad::loaded);
        process_statements(*run);
        testing::internal::GetCapturedStdout();
        run->program_data.close();
    }

    ~LoopRun()
    {
        fs::current_path(old_directory);
        fs::remove_all(folder);
    }

    // The ISN word of every statement record written.
    std::vector<int> record_isns()
    {
        std::vector<int> isns;
        RecordReader file;
        EXPECT_TRUE(file.open((folder / "part.PRO").string()));
        std::vector<Word> area(600);
        std::size_t count = 0;
        while (file.read_words(area, count) == RecordStatus::ok && count >= 3)
            isns.push_back(area[2]);
        return isns;
    }
};

} // namespace

TEST(StatementCountLimit, TheSourceEndsAfterStatement32767)
{
    // 32765 numbers used: the next two statements take 32766 and 32767, the third has none left.
    LoopRun r("GTO/1,2,3\nGTO/4,5,6\nGTO/7,8,9\nFIN\n", 32765);
    EXPECT_EQ(r.record_isns(), (std::vector<int>{32766, 32767}));
    EXPECT_NE(r.console.str().find(" **** ERROR #  1; ISN # **** **** TOO MANY STATEMENTS \n"
                                   " **** ERROR #  2; ISN # **** **** EOF WITHOUT FIN \n"),
              std::string::npos)
        << r.console.str();
    EXPECT_EQ(r.console.str().find("GTO/7,8,9"), std::string::npos); // never read
    EXPECT_EQ(r.run->errors.error_count, 2);
}

TEST(StatementCountLimit, FinAtTheLastNumberEndsTheRunNormally)
{
    LoopRun r("GTO/1,2,3\nFIN\n", 32765);
    EXPECT_EQ(r.record_isns(), (std::vector<int>{32766, 32767}));
    EXPECT_EQ(r.run->errors.error_count, 0) << r.console.str();
}

TEST(StatementCountLimit, SelfIncludingGetFilesStopAtTheLimit)
{
    // Each of the 30 lines includes the file again, four levels down, and nothing says FIN: the
    // statements would number 30 + 30^2 + ... + 30^5, far past what an ISN can count.
    std::string source;
    for (int i = 0; i < 30; ++i)
        source += "GET/part.src\n";
    LoopRun r(source);
    EXPECT_EQ(r.run->reader.statement_counter, 32767);
    EXPECT_NE(r.console.str().find("; ISN # **** **** TOO MANY STATEMENTS \n"
                                   " **** ERROR #***; ISN # **** **** EOF WITHOUT FIN \n"),
              std::string::npos);
}
