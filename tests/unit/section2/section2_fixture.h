// A Section 2 run for the tests: the real vocabulary, a canon built by hand, a CL file in a
// scratch folder, the console captured and the pauses recorded.
#pragma once

#include "../shared/statement_builder.h"

#include "canon.h"
#include "cl_record.h"
#include "motion_dispatch.h"
#include "section2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorl::sec2test {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("vorl-sec2-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ScratchDir() { fs::remove_all(dir_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

// A canon entry built by hand: name, type word and REAL values.
inline CanonEntry entry(Token name, Word type, std::initializer_list<Real> values)
{
    CanonEntry e;
    e.set_header(name, type);
    int n = 1;
    for (Real v : values)
        e.set_value(n++, v);
    return e;
}

inline Word pattern_type(int points) { return canon_type::make(canon_type::pattern_code, 6 * points + 2); }

class Section2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        run = std::make_unique<sec2::Section2>(&console, [this](std::string_view text) { pauses.emplace_back(text); });
        ASSERT_EQ(load_vocabulary_file(run->vocabulary, VORL_SOURCE_DIR "/data/VORL.TBL"), VocabularyLoad::loaded);
        ASSERT_TRUE(run->cl_file.open(dir.path("part.CLF"), OpenMode::create));
        sec2::initialise_run(*run);
    }

    void define(const CanonEntry& e) { ASSERT_TRUE(run->canon.store(e, 0, run->errors)); }

    // Runs one statement record through the motion dispatcher with the given ISN.
    bool motion(const Statement& statement, int isn = 1)
    {
        run->statement = statement;
        run->errors.isn = isn;
        return sec2::dispatch_motion(*run);
    }

    // Every record of the CL file so far, from the first.
    std::vector<cl::ClRecord> records()
    {
        std::vector<cl::ClRecord> all;
        EXPECT_EQ(run->cl_file.rewind(), RecordStatus::ok);
        cl::ClRecord area;
        cl::ClReadStatus status;
        while ((status = cl::read_cl_record(run->cl_file, area)) == cl::ClReadStatus::ok)
            all.push_back(area);
        EXPECT_EQ(status, cl::ClReadStatus::end_of_file);
        return all;
    }

    // The console so far, then cleared.
    std::string take_console()
    {
        std::string text = console.str();
        console.str("");
        return text;
    }

    ScratchDir dir;
    std::ostringstream console;
    std::vector<std::string> pauses;
    std::unique_ptr<sec2::Section2> run;
};

// Reals 1 .. n of a record.
inline std::vector<Real> reals_of(const cl::ClRecord& record)
{
    std::vector<Real> values;
    for (int k = 1; k <= record.real_count(); ++k)
        values.push_back(record.real(k));
    return values;
}

} // namespace vorl::sec2test
