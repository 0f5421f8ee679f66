// Fuzz target: a program data file (.PRO) with its canon (.CAN) through the whole of Section 2.
//
// Input: a 4-byte little-endian length n, then n bytes of .PRO, then the .CAN (n is cut to what
// follows it). fuzz/seed_corpus.sh builds such pairs from the files vorlsec1 writes.
#include "fuzz_support.h"
#include "section2.h"
#include "vocabulary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

using namespace vorl;

namespace {

Vocabulary shipped_vocabulary;

// A console that keeps nothing (unless VORL_FUZZ_VERBOSE is set): the listing is not what is
// checked here, and a run of many CL points would otherwise spend its time on text.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer null_buffer;
std::ostream null_console(&null_buffer);
std::ostream* console = &null_console;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    if (std::getenv("VORL_FUZZ_VERBOSE") != nullptr)
        console = &std::cout;
    // Loaded once; every run starts from a copy, as vorlsec2 starts from VORL.TBL.
    const std::string text = fuzz::source_tree_file("data/VORL.TBL");
    fuzz::ScratchFolder scratch;
    fuzz::write_file("VORL.TBL", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (load_vocabulary_file(shipped_vocabulary, "VORL.TBL") != VocabularyLoad::loaded) {
        std::fprintf(stderr, "cannot load the shipped VORL.TBL\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return -1;
    const std::size_t declared = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                                 static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    const std::size_t pro_size = std::min(declared, size - 4);
    const std::uint8_t* pro = data + 4;
    const std::uint8_t* can = pro + pro_size;
    const std::size_t can_size = size - 4 - pro_size;

    fuzz::ScratchFolder scratch;
    fuzz::write_file("part.PRO", pro, pro_size);
    fuzz::write_file("part.CAN", can, can_size);

    // Every pause goes on at once, as at the end of the operator's input.
    auto run = std::make_unique<sec2::Section2>(console, [](std::string_view) {});
    if (!run->program_data.open("part.PRO"))
        std::abort();
    std::string problem;
    if (!run->canon.load_canon_file("part.CAN", problem))
        run->errors.report_error(Message(problem));
    if (!run->cl_file.open("part.CLF", OpenMode::create))
        std::abort();
    run->vocabulary = shipped_vocabulary;
    sec2::initialise_run(*run);
    sec2::process_records(*run);
    run->cl_file.close();
    run->program_data.close();
    std::remove("part.CLF");
    return 0;
}
