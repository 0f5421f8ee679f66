// CL data files built in the tests and posted: the records of a small program, the G-code and
// the messages that come back.
#pragma once

#include "cl_record.h"
#include "post_run.h"
#include "record_file.h"
#include "vocab_codes.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace post_test {

namespace cl = vorl::cl;
namespace code = vorl::code;

// A slot of a post-processor record: a number, or a minor word by its code.
struct Minor {
    // Kept as the vocabulary token; post() turns it into the index that the record stores.
    vorl::Token code;
};
using Slot = std::variant<double, Minor>;

class ClProgram {
public:
    ClProgram& post(vorl::Token major, std::initializer_list<Slot> slots = {})
    {
        cl::ClRecord& r = add(cl::type_post, code::vocabulary_index(major));
        for (const Slot& s : slots) {
            if (const auto* m = std::get_if<Minor>(&s))
                r.add_minor(code::vocabulary_index(m->code));
            else
                r.add_real(static_cast<float>(std::get<double>(s)));
        }
        return *this;
    }
    ClProgram& text(vorl::Token major, const std::string& statement)
    {
        cl::ClRecord& r = add(cl::type_post, code::vocabulary_index(major));
        std::string bytes = statement + "\n";
        if (bytes.size() % 2)
            bytes.push_back('\0');
        for (std::size_t k = 0; k < bytes.size(); k += 2)
            r.add_word(static_cast<vorl::Word>(static_cast<unsigned char>(bytes[k]) |
                                               (static_cast<unsigned char>(bytes[k + 1]) << 8)));
        return *this;
    }
    ClProgram& control(int subtype, std::initializer_list<int> words)
    {
        cl::ClRecord& r = add(cl::type_control, subtype);
        for (int w : words)
            r.add_word(static_cast<vorl::Word>(w));
        return *this;
    }
    // A ball mill record of kind 51: the part surface's normal and distance, then its modifier as
    // the minor word's code and the word after it that carries nothing.
    ClProgram& bmill_part_surface(std::array<double, 3> normal, double d, int modifier, int spare)
    {
        cl::ClRecord& r = add(cl::type_post, cl::subtype_bmill);
        r.add_word(51);
        r.add_word(6);
        for (double v : {normal[0], normal[1], normal[2], d})
            r.add_real(static_cast<float>(v));
        r.add_word(static_cast<vorl::Word>(modifier));
        r.add_word(static_cast<vorl::Word>(spare));
        return *this;
    }
    ClProgram& motion(int subtype, std::initializer_list<std::array<double, 3>> points)
    {
        cl::ClRecord& r = add(cl::type_motion, subtype);
        for (const auto& p : points)
            r.add_point(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        return *this;
    }
    ClProgram& from(std::array<double, 3> p) { return motion(cl::subtype_from, {p}); }
    ClProgram& gto(std::initializer_list<std::array<double, 3>> points) { return motion(cl::subtype_gto, points); }
    ClProgram& circle(std::array<double, 3> c, std::array<double, 3> axis, double r)
    {
        cl::ClRecord& rec = add(cl::type_circle, 0);
        for (double v : {c[0], c[1], c[2], axis[0], axis[1], axis[2], r})
            rec.add_real(static_cast<float>(v));
        return *this;
    }
    ClProgram& rapid() { return post(code::rapid); }
    ClProgram& fin() { return post(code::fin); }

    // Leaves the records untouched, so one program can be written to several files.
    void write(const std::string& path) const
    {
        vorl::RecordWriter file;
        file.open(path);
        for (const cl::ClRecord& r : records_) {
            const auto bytes = cl::encode_record(r);
            file.write(bytes);
        }
        file.close();
    }

private:
    // The reference holds only until the next add, since a growing vector may move its records.
    // Each builder therefore fills its record before returning.
    cl::ClRecord& add(int type, int subtype)
    {
        cl::ClRecord& r = records_.emplace_back();
        r.start(type, subtype);
        // Taken after the record was appended, so the first record has sequence 1 and isn 2, the
        // third 3 and 4.
        r.sequence = static_cast<int>(records_.size());
        r.isn = static_cast<int>(records_.size()) + 1;
        return r;
    }
    std::vector<cl::ClRecord> records_;
};

// The units word and the modal words every program starts with; linuxcnc's blending after them.
inline std::string preamble_of(const std::string& dialect, const char* units = "G21", const char* blend = "G64 P0.01")
{
    return std::string(units) + " G17 G90 G94 G40 G49 G80\n" + (dialect == "linuxcnc" ? std::string(blend) + "\n" : "");
}

struct Posted {
    int status = 0;
    std::string header; // the comment lines the program starts with (the test of the header)
    std::string gcode;  // the rest: empty when no file was left
    bool file_left = false;
    std::string out, err;
};

// The process id keeps test programs running at the same time apart. Tests within one process
// share the folder, so equal names overwrite each other's files.
inline std::filesystem::path work_folder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("vorlpost_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Several CL files are joined into one program.
inline Posted post_files(const std::vector<std::string>& clfs, vorl::post::Options options, const std::string& target)
{
    options.inputs = clfs;
    options.output = target;
    std::ostringstream out, err;
    Posted result;
    result.status = vorl::post::run_post(options, out, err);
    result.out = out.str();
    result.err = err.str();
    result.file_left = std::filesystem::exists(target);
    if (result.file_left && std::filesystem::is_regular_file(target)) {
        std::ifstream in(target);
        std::ostringstream text;
        text << in.rdbuf();
        result.gcode = text.str();
        // The header's lines are comments, with the line numbers in front when there are any.
        std::size_t at = 0;
        for (;;) {
            std::size_t open = at;
            if (result.gcode.compare(at, 1, "N") == 0)
                open = result.gcode.find(' ', at) + 1;
            if (result.gcode.compare(open, 1, "(") != 0)
                break;
            at = result.gcode.find('\n', at) + 1;
        }
        result.header = result.gcode.substr(0, at);
        result.gcode.erase(0, at);
    }
    return result;
}

inline Posted post_file(const std::string& clf, vorl::post::Options options, const std::string& target)
{
    return post_files({clf}, std::move(options), target);
}

inline Posted post_program(const ClProgram& program, vorl::post::Options options = {}, const std::string& name = "part")
{
    const auto folder = work_folder();
    const std::string clf = (folder / (name + ".CLF")).string();
    program.write(clf);
    const std::string target = (folder / (name + ".ngc")).string();
    // Clears what an earlier test with the same name, "part" by default, may have left, so that
    // file_left speaks of this run alone.
    std::filesystem::remove(target);
    return post_file(clf, options, target);
}

} // namespace post_test
