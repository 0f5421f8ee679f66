// Fuzz target: VORL.TBL through the vocabulary loader, and a fixed program lexed with what it loaded.
#include "fuzz_support.h"
#include "section1.h"
#include "vocabulary.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace vorl;

namespace {

// Statements of every kind the front end tells apart, so that a strange vocabulary meets the
// lexer, the geometry dispatcher, the canon print statement and the text statements.
constexpr char program[] = "PNO/ FUZZ PART\n"
                           "REM/ every kind of statement\n"
                           "SCL/S=40\n"
                           "PNT/P1=0,0,-5\n"
                           "PNT/P2=S,0,SQRT(25)\n"
                           "LIN/L1=P1,P2\n"
                           "CIR/C1=0,0,0,10\n"
                           "VEC/V1=1,0,0\n"
                           "MAT/M1=1,0,0,0,0,1,0,0,0,0,1,0\n"
                           "CUTR/10\n"
                           "FROM/-20,-20,10\n"
                           "GTO/P1\n"
                           "GTO/1,2,3\n"
                           "GDL/0,0,15\n"
                           "GLF/L1,TO,C1\n"
                           "PRT/ALL\n"
                           "UNKNOWN/1\n"
                           "FIN\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder scratch;
    fuzz::write_file("VORL.TBL", data, size);

    auto vocabulary = std::make_unique<Vocabulary>();
    if (load_vocabulary_file(*vocabulary, "VORL.TBL") == VocabularyLoad::loaded) {
        // Every stored word must be found again under its own code or under an earlier one
        // spelled the same way. Look-ups are upper-cased, so a word stored with small letters
        // is never found and is left out.
        constexpr int first_codes[] = {512, 768, 1792};
        constexpr char terminators[] = {'/', ',', '('};
        const int starts[] = {vocabulary->section1_start, vocabulary->section2_start, vocabulary->section3_start};
        for (int section = 0; section < 3; ++section) {
            for (int k = 0; k < 256; ++k) {
                std::string word = vocabulary->word_of(first_codes[section] + k);
                if (word.empty() || word.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
                    continue;
                int ordinal = -1;
                int length = 0;
                std::string candidate = word + terminators[section];
                if (vocabulary->find_word(candidate, starts[section], ordinal, length) && (ordinal < 0 || ordinal > k))
                    std::abort();
            }
        }
    }

    // The whole front end with this table: Section 1 looks in the current folder first.
    fuzz::write_file("part.src", reinterpret_cast<const std::uint8_t*>(program), sizeof program - 1);
    auto run = std::make_unique<sec1::Section1>();
    if (!run->sources[1].open("part.src") || !run->program_data.open("part.PRO"))
        std::abort();
    if (load_vocabulary(run->vocabulary) == VocabularyLoad::loaded)
        sec1::process_statements(*run);
    else
        sec1::end_statements(*run, false);
    run->program_data.close();
    return 0;
}
