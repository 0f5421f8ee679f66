// Fuzz target: part program source through the whole of Section 1, with the shipped vocabulary.
#include "fuzz_support.h"
#include "program_data.h"
#include "record_file.h"
#include "section1.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace vorl;

namespace {

std::string vocabulary_text;

// A GET file that inputs can name. The input itself is under a name that mutations do not meet
// by chance: including it again and again only runs up to the last ISN, slowly.
constexpr char get_file[] = "PNT/P99=1,2,3\nREM/ INCLUDED\n";

// What Section 1 writes, Section 2 must be able to read back: a record it refuses or a canon
// it cannot load is data lost between the passes.
void check_output_files(bool canon_written)
{
    RecordReader program_data;
    if (!program_data.open("fuzz_input.PRO"))
        return;
    auto statement = std::make_unique<Statement>();
    for (;;) {
        int isn = 0;
        const Message* problem = nullptr;
        sec2::RecordRead read = sec2::read_statement_record(program_data, *statement, isn, problem);
        if (read == sec2::RecordRead::end)
            break;
        if (read != sec2::RecordRead::statement) {
            std::fprintf(stderr, "Section 2 cannot read a record of ISN %d: %s\n", isn,
                         problem ? std::string(problem->text).c_str() : "");
            std::abort();
        }
    }
    if (!canon_written)
        return;
    auto canon = std::make_unique<Canon>();
    std::string message;
    if (!canon->load_canon_file("fuzz_input.CAN", message)) {
        std::fprintf(stderr, "the canon data file does not load: %s\n", message.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    vocabulary_text = fuzz::source_tree_file("data/VORL.TBL");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    // Section 1 finds VORL.TBL in the current folder before anywhere else.
    fuzz::write_file("VORL.TBL", reinterpret_cast<const std::uint8_t*>(vocabulary_text.data()), vocabulary_text.size());
    fuzz::write_file("sub.src", reinterpret_cast<const std::uint8_t*>(get_file), sizeof get_file - 1);
    fuzz::write_file("fuzz_input.src", data, size);

    auto run = std::make_unique<sec1::Section1>();
    if (!run->sources[1].open("fuzz_input.src") || !run->program_data.open("fuzz_input.PRO"))
        std::abort();
    if (load_vocabulary(run->vocabulary) != VocabularyLoad::loaded)
        std::abort();
    sec1::process_statements(*run);
    run->program_data.close();
    bool canon_written =
        run->canon.has_entries() && run->canon.write_canon_file("fuzz_input.CAN") == Canon::FileWrite::written;
    check_output_files(canon_written);
    return 0;
}
