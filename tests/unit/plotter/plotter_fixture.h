// Test rig of the plotter: a headless screen, keys from a text, CL files built record by record.
#pragma once

#include "cl_record.h"
#include "keyboard.h"
#include "plotter.h"
#include "record_file.h"
#include "screen.h"
#include "video_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plotter_test {

namespace fs = std::filesystem;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// The program's end (Plotter::end_program in the tests): its status, thrown to the test.
struct ProgramEnd {
    int status;
};

// A folder of its own for each test.
class TempDir {
public:
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have "/" in their names.
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir_ = fs::temp_directory_path() / ("vorl-plotter-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TempDir() { fs::remove_all(dir_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// CL records in the order they are added, written as a CL data file.
class ClFile {
public:
    vorl::cl::ClRecord& add(int type, int subtype, int isn)
    {
        vorl::cl::ClRecord record;
        record.start(type, subtype);
        record.isn = isn;
        record.sequence = static_cast<int>(records_.size()) + 1;
        records_.push_back(record);
        return records_.back();
    }
    void motion(int subtype, int isn, std::initializer_list<vorl::Vec3> points)
    {
        auto& record = add(vorl::cl::type_motion, subtype, isn);
        for (const vorl::Vec3& p : points)
            record.add_point(p[0], p[1], p[2]);
    }
    void from(int isn, std::initializer_list<vorl::Vec3> points) { motion(vorl::cl::subtype_from, isn, points); }
    void gto(int isn, std::initializer_list<vorl::Vec3> points) { motion(vorl::cl::subtype_gto, isn, points); }
    void post(int subtype, int isn, std::initializer_list<vorl::Real> reals = {})
    {
        auto& record = add(vorl::cl::type_post, subtype, isn);
        for (vorl::Real r : reals)
            record.add_real(r);
    }
    void post_minor(int subtype, int isn, int minor) { add(vorl::cl::type_post, subtype, isn).add_minor(minor); }
    void text(int subtype, int isn, const std::string& characters)
    {
        auto& record = add(vorl::cl::type_post, subtype, isn);
        for (std::size_t k = 0; k < characters.size(); k += 2) {
            const auto low = static_cast<unsigned char>(characters[k]);
            const auto high = k + 1 < characters.size() ? static_cast<unsigned char>(characters[k + 1])
                                                        : static_cast<unsigned char>(' ');
            record.add_word(static_cast<vorl::Word>(low | (high << 8)));
        }
    }
    void end(int isn) { post(vorl::cl::subtype_fin, isn); }

    void write(const std::string& path) const
    {
        vorl::RecordWriter file;
        ASSERT_TRUE(file.open(path));
        for (const auto& record : records_)
            ASSERT_TRUE(file.write(vorl::cl::encode_record(record)));
        ASSERT_TRUE(file.close());
    }

private:
    std::vector<vorl::cl::ClRecord> records_;
};

// A headless surface of mode 17 (adapter 13) with a screen in graphics mode and keys from a text.
struct ScreenRig {
    explicit ScreenRig(std::string keys = "", bool typed_ahead = false, int adapter = vorl::plot::adapter_vga)
        : surface(adapter, "", false), keyboard(vorl::plot::Keyboard::from_text(std::move(keys), echo, typed_ahead)),
          screen(surface, keyboard)
    {
        screen.on_abort = [] { throw ProgramEnd{1}; };
        screen.graphics_start();
    }

    // The lit pixels inside the rectangle (x0, y0) to (x1, y1).
    PixelSet lit(int x0, int y0, int x1, int y1) const
    {
        PixelSet pixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (surface.pixel(x, y) > 0)
                    pixels.insert({x, y});
        return pixels;
    }

    std::ostringstream echo;
    vorl::plot::HeadlessSurface surface;
    vorl::plot::Keyboard keyboard;
    vorl::plot::Screen screen;
};

// A whole plotter on a CL file in a folder of its own, keys from a text, console in a string.
struct PlotterRig {
    explicit PlotterRig(const ClFile& records, std::string keys = "")
        : surface(vorl::plot::adapter_vga, "", false), keyboard(vorl::plot::Keyboard::from_text(std::move(keys), out)),
          plotter(surface, keyboard, out)
    {
        records.write(dir.path("part.CLF"));
        plotter.end_program = [](int status) { throw ProgramEnd{status}; };
        plotter.screen.on_abort = [] { throw ProgramEnd{1}; };
        EXPECT_TRUE(plotter.cl_file.open(dir.path("part.CLF")));
        EXPECT_TRUE(plotter.parameters.open(dir.path("PPLOT.TEM")));
        plotter.screen.graphics_start();
    }

    std::string parameter_file() const
    {
        std::ifstream in(dir.path("PPLOT.TEM"));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    std::ostringstream out;
    vorl::plot::HeadlessSurface surface;
    vorl::plot::Keyboard keyboard;
    vorl::plot::Plotter plotter;
};

} // namespace plotter_test
