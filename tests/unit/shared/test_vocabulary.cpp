// Tests of VORL.TBL and its loader: every fixed code at its word, the look-up rules, bad tables.
#include "vocab_codes.h"
#include "vocabulary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

using vorl::Vocabulary;
using vorl::VocabularyLoad;
namespace code = vorl::code;
namespace fs = std::filesystem;

// An absolute place in the source tree, so the tests on the shipped table don't depend on the
// directory they are started from.
const std::string table_path = VORL_SOURCE_DIR "/data/VORL.TBL";

// Each constant, the number the design gives it and its word. The words were typed from the
// design where it names them, otherwise from the choices written beside the codes in VORL.TBL.
struct FixedCode {
    vorl::Token constant;
    // Written out separately from the constant. If a constant were renumbered and its word moved
    // in the table to match, the two would still agree with each other, but not with this number.
    int number;
    const char* word;
};

// The high byte of a code gives its section and the low byte the word's place in it: major words
// from 512, minor words from 768, functions from 1792. A word may occur in two sections, as SCL
// does at 545 and 790 and INT at 774 and 1800, so a look-up needs the section as well as the text.
// Numbers without an entry here, such as 529, are not checked.
const FixedCode fixed_codes[] = {
    // clang-format off
    {code::point_def, 512, "PNT"},      {code::line_def, 513, "LIN"},
    {code::circle_def, 514, "CIR"},     {code::vector_def, 515, "VEC"},
    {code::matrix_def, 516, "MAT"},     {code::spline_def, 517, "SPL"},
    {code::plane_def, 519, "PLN"},      {code::reference_system, 520, "REF"},
    {code::tra, 521, "TRA"},            {code::copy, 522, "CPY"},
    {code::idx, 523, "IDX"},            {code::gto, 524, "GTO"},
    {code::gdl, 525, "GDL"},            {code::from, 526, "FROM"},
    {code::rapid, 530, "RPD"},          {code::go, 535, "GO"},
    {code::glf, 536, "GLF"},            {code::grt, 537, "GRT"},
    {code::gfw, 538, "GFW"},            {code::gbk, 539, "GBK"},
    {code::poc, 540, "POC"},            {code::hlx, 541, "HLX"},
    {code::scalar_def, 545, "SCL"},     {code::canon_print, 546, "PRT"},
    {code::fin, 547, "FIN"},            {code::pno, 548, "PNO"},
    {code::ppr, 549, "PPR"},            {code::display_mode, 550, "VCR"},
    {code::feed, 551, "FED"},           {code::tlf, 555, "TLF"},
    {code::trg, 556, "TRG"},            {code::ton, 557, "TON"},
    {code::cutr, 558, "CUTR"},          {code::ps, 559, "PS"},
    {code::idv, 561, "IDV"},            {code::idp, 562, "IDP"},
    {code::arc, 564, "ARC"},            {code::cycle_off, 567, "CCO"},
    {code::cycle, 568, "CYC"},          {code::obtain, 570, "OBT"},
    {code::pattern_def, 572, "PAT"},    {code::plt, 573, "PLT"},
    {code::rem, 574, "REM"},            {code::ins, 575, "INS"},
    {code::bmill, 580, "BMILL"},        {code::thk, 581, "THK"},
    {code::get, 582, "GET"},
    {code::spindle, 518, "SPN"},        {code::auxiliary, 527, "AUX"},
    {code::coolant, 528, "CLN"},        {code::delay, 531, "DLY"},
    {code::dwell, 532, "DWL"},          {code::program_stop, 533, "STP"},
    {code::optional_stop, 534, "OPS"},  {code::tool_number, 544, "TNO"},
    {code::load_tool, 552, "LTL"},      {code::tool_length, 553, "TLO"},
    {code::offset_register, 554, "OFST"}, {code::program_end, 571, "END"},
    {code::per_minute, 813, "IPM"},     {code::per_revolution, 814, "IPR"},
    {code::revolutions, 815, "RPM"},    {code::spindle_stop, 818, "SPS"},

    {code::xl, 768, "XL"},              {code::xs, 769, "XS"},
    {code::yl, 770, "YL"},              {code::ys, 771, "YS"},
    {code::zl, 772, "ZL"},              {code::zs, 773, "ZS"},
    {code::intersection, 774, "INT"},   {code::tgt, 775, "TGT"},
    {code::present_position, 776, "PRE"}, {code::left, 777, "LFT"},
    {code::right, 778, "RGT"},          {code::angle, 779, "ANG"},
    {code::normal, 780, "PERP"},        {code::parallel, 781, "PARL"},
    {code::translation, 783, "TRN"},    {code::unit, 785, "UNIT"},
    {code::xy_rotation, 787, "XYR"},    {code::yz_rotation, 788, "YZR"},
    {code::zx_rotation, 789, "ZXR"},    {code::scale, 790, "SCL"},
    {code::all, 791, "ALL"},            {code::larger, 792, "LGE"},
    {code::smaller, 793, "SMA"},        {code::inverse, 794, "INV"},
    {code::three_planes, 795, "PL3"},   {code::three_points, 796, "PT3"},
    {code::off, 797, "OFF"},            {code::on, 798, "ON"},
    {code::to, 799, "TO"},              {code::clw, 800, "CLW"},
    {code::ccw, 801, "CCW"},            {code::past, 802, "PAST"},
    {code::cross, 803, "CROS"},         {code::add, 804, "ADD"},
    {code::subtract, 805, "SUB"},       {code::multiply, 806, "MPY"},
    {code::inside, 807, "IN"},          {code::outside, 808, "OUT"},
    {code::cycle_bore, 809, "BOR"},     {code::cycle_drill, 810, "DRL"},
    {code::cycle_peck, 811, "PEK"},     {code::cycle_tap, 812, "TAP"},
    {code::cycle_counterbore, 819, "CBOR"}, {code::grid, 832, "GRID"},
    {code::redefine, 833, "REV"},

    {code::fn_abs, 1792, "ABS"},        {code::fn_sqrt, 1793, "SQR"},
    {code::fn_sin, 1794, "SIN"},        {code::fn_cos, 1795, "COS"},
    {code::fn_atan, 1796, "ATN"},       {code::fn_exp, 1797, "EXP"},
    {code::fn_log10, 1798, "LGD"},      {code::fn_log, 1799, "LOG"},
    {code::fn_trunc, 1800, "INT"},      {code::fn_sign, 1801, "SGN"},
    {code::fn_mod, 1802, "MOD"},        {code::fn_min, 1803, "MIN"},
    // clang-format on
    {code::fn_max, 1804, "MAX"},
};

// The character that ends a word tells its section: 521 gives '/', 774 gives ',' and 1800 gives
// '('. The limits must stay the same as in section_start_of, or a word would be sought in one
// section with the terminator of another.
char terminator_of(int number) { return number < 768 ? '/' : number < 1792 ? ',' : '('; }

// The starts depend on how many characters the earlier sections take up, so they are read from the
// loaded vocabulary and can't be constants.
int section_start_of(const Vocabulary& vocabulary, int number)
{
    return number < 768    ? vocabulary.section1_start
           : number < 1792 ? vocabulary.section2_start
                           : vocabulary.section3_start;
}

// A table file of the test's own, removed when the test ends.
class TempFile {
public:
    explicit TempFile(const std::string& contents)
    {
        // Together with the process number this keeps names apart, both between files of one run
        // and between test programs running at the same time.
        static int serial = 0;
        path_ = (fs::temp_directory_path() /
                 ("vorl_vocab_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".tbl"))
                    .string();
        // Binary mode writes carriage returns, NULs and bytes above 7F exactly as given. The
        // stream closes when the constructor ends, so the contents are in the file before a loader
        // opens it.
        std::ofstream out(path_, std::ios::binary);
        out << contents;
    }
    ~TempFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct LoadResult {
    VocabularyLoad status;
    // What the loader printed on standard output, empty when it was silent. Some malformed tables
    // print a message and others don't, so status and text are checked separately.
    std::string console;
};

LoadResult load_text(Vocabulary& vocabulary, const std::string& contents)
{
    // Lives until the function returns, so the file is still there while it is being loaded and is
    // gone afterwards.
    TempFile file(contents);
    // Capturing begins only after the file is written and ends in the return statement, so the
    // text holds nothing but the loader's own output.
    testing::internal::CaptureStdout();
    VocabularyLoad status = vorl::load_vocabulary_file(vocabulary, file.path());
    return {status, testing::internal::GetCapturedStdout()};
}

std::string repeated(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

class ShippedTable : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test looks up words in a
    // table that didn't load. Each test has a fixture, and so a vocabulary, of its own.
    void SetUp() override { ASSERT_EQ(vorl::load_vocabulary_file(vocabulary, table_path), VocabularyLoad::loaded); }
    Vocabulary vocabulary;
};

TEST_F(ShippedTable, EveryFixedCodeHasItsWord)
{
    // Both directions are checked for each entry: from code to word with word_of, then from text
    // to code with find_word.
    for (const FixedCode& fixed : fixed_codes) {
        SCOPED_TRACE(fixed.word);
        EXPECT_EQ(fixed.constant, fixed.number);
        EXPECT_EQ(vocabulary.word_of(fixed.number), fixed.word);

        // The lexer's way round: the word followed by its terminator gives back the code.
        std::string candidate = std::string(fixed.word) + terminator_of(fixed.number);
        // -1 is neither an ordinal nor a length, so a look-up that succeeds without setting its
        // results is noticed.
        int ordinal = -1;
        int length = -1;
        // ASSERT, because ordinal and length mean nothing after a miss.
        ASSERT_TRUE(vocabulary.find_word(candidate, section_start_of(vocabulary, fixed.number), ordinal, length));
        // For SIN, 1794 & 0xFF is 2: the third word of the function section, counting from 0.
        EXPECT_EQ(ordinal, fixed.number & 0xFF);
        // The length includes the terminator, 4 for "SIN(", which is what a reader has to skip.
        // Words of eight characters are different, but none of the fixed words is that long.
        EXPECT_EQ(length, static_cast<int>(candidate.size()));
    }
}

TEST_F(ShippedTable, FitsTheStoreAndKeepsSectionSizes)
{
    // Despite its name, next_free is the index of the last character stored, not of the next empty
    // place. Storing begins at index 1, so an index equal to store_size is still within the limit.
    EXPECT_LE(vocabulary.next_free, Vocabulary::store_size);
    // The last stored character is the NUL that closes the function words.
    EXPECT_EQ(vocabulary.store[static_cast<std::size_t>(vocabulary.next_free)], '\0');
    // GET is the last major word, REV the last minor word, MAX the last function word.
    EXPECT_EQ(vocabulary.word_of(583), "");
    EXPECT_EQ(vocabulary.word_of(834), "");
    EXPECT_EQ(vocabulary.word_of(1805), "");
    // The sign tokens 1835 and 1837 share class 7: no function word may reach them.
    EXPECT_EQ(vocabulary.word_of(vorl::token::sign_plus), "");
}

TEST_F(ShippedTable, VocabularyIndexIsTheOrdinal)
{
    // The code less the first code of its section: 798 - 768 = 30 here, 547 - 512 = 35 for FIN.
    EXPECT_EQ(code::vocabulary_index(code::on), 30);
    EXPECT_EQ(code::vocabulary_index(code::off), 29);
    EXPECT_EQ(code::vocabulary_index(code::fin), 35);
    EXPECT_EQ(code::vocabulary_index(code::rapid), 18);
    EXPECT_EQ(code::vocabulary_index(code::bmill), 68);
    EXPECT_EQ(code::vocabulary_index(code::cycle_counterbore), 51);
}

TEST_F(ShippedTable, LowerCaseCandidateMatches)
{
    int ordinal = -1;
    int length = -1;
    // The candidate is the rest of the input line, so text after the terminator is ignored.
    // Letters are compared without regard to case, and the length 4 covers "GTO/".
    ASSERT_TRUE(vocabulary.find_word("gto/p1", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(ordinal, 12);
    EXPECT_EQ(length, 4);
    ASSERT_TRUE(vocabulary.find_word("Sin(30)", vocabulary.section3_start, ordinal, length));
    EXPECT_EQ(ordinal, 2);
    EXPECT_EQ(length, 4);
}

TEST_F(ShippedTable, CandidateNeedsItsSectionsTerminator)
{
    int ordinal = -1;
    int length = -1;
    // The section is given as a number from 1 to 3, since the real starts are known only once the
    // table is loaded.
    const struct {
        const char* text;
        int section;
    } misses[] = {
        {"GTO", 1},   // text ends before any terminator
        {"GTO,", 1},  // another section's terminator
        {"GTOX/", 1}, // longer than the stored word
        {"GT/", 1},   // shorter than the stored word
        {"ON(", 3},   // a minor word is not a function word
        {"ABS/", 1},  // a function word is not a major word
        {"", 2},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.text);
        int start = miss.section == 1   ? vocabulary.section1_start
                    : miss.section == 2 ? vocabulary.section2_start
                                        : vocabulary.section3_start;
        EXPECT_FALSE(vocabulary.find_word(miss.text, start, ordinal, length));
    }
    // A start that is none of the three sections' starts.
    EXPECT_FALSE(vocabulary.find_word("PNT/", vocabulary.section1_start + 1, ordinal, length));
    // Index 0 lies before the first stored word, so it is no section start either.
    EXPECT_FALSE(vocabulary.find_word("PNT/", 0, ordinal, length));
}

TEST(FindWord, ShortWordDoesNotMatchALongerOneAndTheReverse)
{
    Vocabulary vocabulary;
    // The longer word stands first on purpose. Looking for "GO/" has to give up on GOTO at its
    // third letter, move on to the next word and count one ordinal. The minor and function
    // sections are empty, but their opening and closing lines are still there.
    LoadResult result = load_text(vocabulary, "/\nGOTO\nGO\n/\n,\n,\n(\n(\n");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    int ordinal = -1;
    int length = -1;
    ASSERT_TRUE(vocabulary.find_word("GO/", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(length, 3);
    ASSERT_TRUE(vocabulary.find_word("GOTO/", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(length, 5);
    // The first letters of a stored word are not enough: the '/' of the candidate meets the second
    // O of GOTO.
    EXPECT_FALSE(vocabulary.find_word("GOT/", vocabulary.section1_start, ordinal, length));
}

TEST(FindWord, EightCharacterWordsMatchOnTheirFirstEight)
{
    Vocabulary vocabulary;
    // The second line is longer than 8: only ABCDEFGH is read.
    LoadResult result = load_text(vocabulary, "/\nABCDEFGH\nABCDEFGHIJKL comment\n/\n,\n,\n(\n(\n");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    // 513 is the second line, cut to eight characters, which makes it the same as the first word.
    EXPECT_EQ(vocabulary.word_of(513), "ABCDEFGH");
    int ordinal = -1;
    int length = -1;
    // After eight equal characters the match is complete without a look at the terminator, so XYZ
    // doesn't matter and the length is 8, not 9. Both stored words fit; the first one wins, hence
    // ordinal 0.
    ASSERT_TRUE(vocabulary.find_word("ABCDEFGHXYZ/", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(length, 8);
    ASSERT_TRUE(vocabulary.find_word("abcdefgh/", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(length, 8);
    // Seven letters still need the terminator: the '/' is compared with H and fails.
    EXPECT_FALSE(vocabulary.find_word("ABCDEFG/", vocabulary.section1_start, ordinal, length));
}

TEST(FindWord, EmptyWordLineTakesAnOrdinal)
{
    Vocabulary vocabulary;
    // A line that begins with a blank and a line with nothing on it both count as empty words. A
    // table can leave a code unused this way without shifting the codes after it.
    LoadResult result = load_text(vocabulary, "/\nAAA\n  nothing here\nBBB\n\nCCC\n/\n,\n,\n(\n(\n");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    EXPECT_EQ(vocabulary.word_of(513), "");
    EXPECT_EQ(vocabulary.word_of(514), "BBB");
    EXPECT_EQ(vocabulary.word_of(515), "");
    EXPECT_EQ(vocabulary.word_of(516), "CCC");
    int ordinal = -1;
    int length = -1;
    ASSERT_TRUE(vocabulary.find_word("CCC/", vocabulary.section1_start, ordinal, length));
    // Five lines come before the closing '/', so CCC is number 4 counting from 0, although only
    // three of them hold a word.
    EXPECT_EQ(ordinal, 4);
}

TEST(LoadVocabulary, StoreLayoutOfASmallTable)
{
    Vocabulary vocabulary;
    // Text after the section character on an opening line is ignored, a tab ends a word, and
    // nothing after the last closing line is read.
    LoadResult result = load_text(vocabulary, "/ majors\nAB\tcomment\nC\n/\n, minors\nON\n,\n(\nF\n(\nnot read\n");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    EXPECT_EQ(result.console, "");
    // "AB/C/" NUL "ON," NUL "F(" NUL: 13 characters from index 1.
    const std::string expected("AB/C/\0ON,\0F(\0", 13);
    // The length is given for both strings because the NULs that close the sections lie inside the
    // text; without it, each would end at the first NUL.
    EXPECT_EQ(std::string(&vocabulary.store[1], 13), expected);
    EXPECT_EQ(vocabulary.section1_start, 1);
    // The major section takes six characters, "AB/C/" and its NUL, so the next one starts at 1 + 6
    // = 7. The minor section takes four, which puts the third start at 11.
    EXPECT_EQ(vocabulary.section2_start, 7);
    EXPECT_EQ(vocabulary.section3_start, 11);
    // 13 is the index of the final NUL, the last character stored.
    EXPECT_EQ(vocabulary.next_free, 13);
}

TEST(LoadVocabulary, MalformedTables)
{
    // A message appears only when the file ends too soon, and it names the section that could not
    // be opened. A wrong line where an opening line is due gives the status alone. In the last
    // case the major words themselves are accepted at the end of the file, so the complaint is
    // about the missing ',' section.
    const struct {
        const char* name;
        std::string text;
        std::string console;
    } cases[] = {
        {"empty file", "", " VORL.TBL ENDS BEFORE THE SECTION OF \"/\"\n"},
        {"no opening line", "GTO\n/\n,\n,\n(\n(\n", ""},
        {"second section without its opening", "/\nGTO\n/\nON\n,\n(\n(\n", ""},
        {"opening line of another section", "/\nGTO\n/\n(\nABS\n(\n", ""},
        {"file ends after the minor words", "/\nGTO\n/\n,\nON\n,\n", " VORL.TBL ENDS BEFORE THE SECTION OF \"(\"\n"},
        {"file ends inside the major words", "/\nGTO\nFIN", " VORL.TBL ENDS BEFORE THE SECTION OF \",\"\n"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A fresh vocabulary for each case, so nothing left by one bad table can affect the next.
        Vocabulary vocabulary;
        LoadResult result = load_text(vocabulary, bad.text);
        EXPECT_EQ(result.status, VocabularyLoad::malformed);
        EXPECT_EQ(result.console, bad.console);
    }
}

TEST(LoadVocabulary, FileEndingBeforeTheLastClosingLineStillLoads)
{
    Vocabulary vocabulary;
    // The end of the file closes a section just as its closing line would. After the function
    // words no further section is due, so the table is complete.
    LoadResult result = load_text(vocabulary, "/\nGTO\n/\n,\nON\n,\n(\nABS\nSQR");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    // SQR has no newline after it and must still be stored as a whole word.
    EXPECT_EQ(vocabulary.word_of(1793), "SQR");
    EXPECT_EQ(vocabulary.word_of(1794), "");
    // "GTO/" NUL "ON," NUL "ABS(SQR(" NUL: the last character stored is index 18.
    EXPECT_EQ(vocabulary.next_free, 18);
}

TEST(LoadVocabulary, StoreOf776CharactersIsTheLimit)
{
    // 85 words of 8 characters: 85 * 9 + 1 = 766; "ABCDEFG," + NUL = 9; the empty function
    // section its NUL alone: 776 in all.
    const std::string fits = "/\n" + repeated("ABCDEFGH\n", 85) + "/\n,\nABCDEFG\n,\n(\n(\n";
    Vocabulary vocabulary;
    LoadResult result = load_text(vocabulary, fits);
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    // The largest table that loads: its last NUL lands exactly on index 776.
    EXPECT_EQ(vocabulary.next_free, 776);
    EXPECT_EQ(vocabulary.word_of(768), "ABCDEFG");

    // One character more no longer fits.
    const std::string too_large = "/\n" + repeated("ABCDEFGH\n", 85) + "/\n,\nABCDEFGH\n,\n(\n(\n";
    // The minor word has grown from seven to eight letters, which makes 777 characters in all.
    result = load_text(vocabulary, too_large);
    EXPECT_EQ(result.status, VocabularyLoad::malformed);
    EXPECT_EQ(result.console, " VORL.TBL TOO LARGE FOR THE VOCABULARY STORE\n");

    // Far too large: the store is never written beyond its end.
    result = load_text(vocabulary, "/\n" + repeated("ABCDEFGH\n", 200) + "/\n,\n,\n(\n(\n");
    EXPECT_EQ(result.status, VocabularyLoad::malformed);
    EXPECT_EQ(result.console, " VORL.TBL TOO LARGE FOR THE VOCABULARY STORE\n");
    // The index may stop one past the limit, which is how far it gets when the table is refused.
    // 200 words would need 1800 characters, so loading must end long before the text does.
    EXPECT_LE(vocabulary.next_free, Vocabulary::store_size + 1);
}

TEST(LoadVocabulary, SectionHoldsAtMost256Words)
{
    // 255 empty words and LAST: ordinal 255, the highest a code can carry.
    Vocabulary vocabulary;
    // Each line with a single blank is an empty word, so 255 of them fill the ordinals 0 to 254 at
    // the cost of one terminator each. That keeps the table well inside the store while the word
    // count reaches its limit.
    LoadResult result = load_text(vocabulary, "/\n" + repeated(" \n", 255) + "LAST\n/\n,\n,\n(\n(\n");
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    // 512 + 255. One word more would need 768, which is already the first minor code.
    EXPECT_EQ(vocabulary.word_of(767), "LAST");
    int ordinal = -1;
    int length = -1;
    ASSERT_TRUE(vocabulary.find_word("LAST/", vocabulary.section1_start, ordinal, length));
    EXPECT_EQ(ordinal, 255);

    // 256 empty words and X make 257, one too many, this time in the minor section; the message
    // names the section by its character.
    result = load_text(vocabulary, "/\n/\n,\n" + repeated(" \n", 256) + "X\n,\n(\n(\n");
    EXPECT_EQ(result.status, VocabularyLoad::malformed);
    EXPECT_EQ(result.console, " VORL.TBL SECTION OF \",\" HOLDS MORE THAN 256 WORDS\n");
}

TEST(LoadVocabulary, OddBytesInWordLines)
{
    Vocabulary vocabulary;
    // Put together in pieces because a NUL inside a literal would end its conversion to a string.
    // The section lines carry a CR as well and must still be recognised.
    std::string text = "/\r\nGTO\r\nAB";
    text += '\0';
    text += "CD\r\n\xC4\xD6X\nGO/X\nLONGWORD\r\n/\r\n,\r\nON\r\n,\r\n(\r\nABS\r\n(\r\n";
    LoadResult result = load_text(vocabulary, text);
    ASSERT_EQ(result.status, VocabularyLoad::loaded);
    EXPECT_EQ(vocabulary.word_of(512), "GTO"); // CR dropped
    EXPECT_EQ(vocabulary.word_of(513), "AB");  // a NUL ends the word
    // Bytes above 7F are kept as they are; they neither end the word nor get changed.
    EXPECT_EQ(vocabulary.word_of(514), "\xC4\xD6X");
    EXPECT_EQ(vocabulary.word_of(515), "GO"); // its own terminator ends the word
    // The word fills all eight places, so the CR behind it has to be left out by the length limit
    // or as a line ending.
    EXPECT_EQ(vocabulary.word_of(516), "LONGWORD");
    EXPECT_EQ(vocabulary.word_of(768), "ON");
    EXPECT_EQ(vocabulary.word_of(1792), "ABS");
    int ordinal = -1;
    int length = -1;
    ASSERT_TRUE(vocabulary.find_word("GO/", vocabulary.section1_start, ordinal, length));
    // AB and the word with the high bytes each count as one line, so the odd bytes have not
    // shifted the ordinals after them.
    EXPECT_EQ(ordinal, 3);
}

// A stream that fails after its text, as a damaged disk would.
class FailingBuffer : public std::streambuf {
public:
    // The read pointers must point into the member text_, which lives as long as the buffer. It is
    // initialised before the constructor body runs, so setg sees its final contents.
    explicit FailingBuffer(std::string text) : text_(std::move(text))
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Called once the text is used up. Returning end-of-file here would look like a normal end of
    // the table; an exception makes the istream set its bad bit instead, which is how a real read
    // error appears.
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text_;
};

TEST(ReadVocabularySection, ReadErrorReportsAndPauses)
{
    FailingBuffer buffer("/\nGTO\n");
    std::istream in(&buffer);
    // Supplies the Enter that the pause after the message waits for, so that the test doesn't stop
    // at the terminal.
    std::istringstream reply("\n");
    // rdbuf returns the former buffer, which has to be put back before reply goes out of scope;
    // otherwise std::cin would point to a buffer that no longer exists.
    std::streambuf* keyboard = std::cin.rdbuf(reply.rdbuf());
    Vocabulary vocabulary;
    testing::internal::CaptureStdout();
    // Reads a single section straight from a stream, which lets the test supply a failing one. The
    // opening line and GTO are read first; the error strikes on the line after them.
    bool read = vorl::read_vocabulary_section(vocabulary, in, '/');
    std::string console = testing::internal::GetCapturedStdout();
    // Restored ahead of the checks, so a failure can't leave std::cin on the local buffer.
    std::cin.rdbuf(keyboard);
    EXPECT_FALSE(read);
    EXPECT_EQ(console, "\n\n INPUT ERROR ON VORL.TBL\n????\n");
}

TEST(LoadVocabulary, FileCandidatesInSearchOrder)
{
    const char* saved = std::getenv("PATH");
    // Copied before PATH is replaced, because the pointer from getenv may not survive the setenv
    // call.
    std::string old_path = saved ? saved : "";
    ::setenv("PATH", "/usr/bin::/opt/vorl/", 1);
    std::vector<std::string> candidates = vorl::vocabulary_file_candidates();
    ::setenv("PATH", old_path.c_str(), 1);

    // Three fixed places and one for each of the three PATH entries. ASSERT stops here if the
    // count is wrong, since the lines below would index past the end.
    ASSERT_EQ(candidates.size(), 6u);
    EXPECT_EQ(candidates[0], "VORL.TBL");
    EXPECT_EQ(candidates[1], std::string(VORL_BIN_DIR) + "/VORL.TBL");               // beside this program
    EXPECT_EQ(candidates[2], std::string(VORL_BIN_DIR) + "/../share/vorl/VORL.TBL"); // installed
    EXPECT_EQ(candidates[3], "/usr/bin/VORL.TBL");
    EXPECT_EQ(candidates[4], "VORL.TBL"); // the empty entry is the current directory
    // The entry already ends in a slash, and no second one is added.
    EXPECT_EQ(candidates[5], "/opt/vorl/VORL.TBL");
}

TEST(LoadVocabulary, FoundBesideTheProgramWhenNotInTheCurrentDirectory)
{
    fs::path old_directory = fs::current_path();
    // A new directory without a VORL.TBL, so the first candidate fails and the search has to go on
    // to the one beside the program.
    fs::path empty_directory = fs::temp_directory_path() / ("vorl_vocab_dir_" + std::to_string(::getpid()));
    fs::create_directories(empty_directory);
    fs::current_path(empty_directory);
    Vocabulary vocabulary;
    testing::internal::CaptureStdout();
    VocabularyLoad status = vorl::load_vocabulary(vocabulary);
    std::string console = testing::internal::GetCapturedStdout();
    // The current directory is shared by the whole process, so it is put back before the checks
    // and before the temporary directory is removed.
    fs::current_path(old_directory);
    fs::remove_all(empty_directory);

    EXPECT_EQ(status, VocabularyLoad::loaded);
    // Missing an earlier candidate is part of the normal search and prints nothing.
    EXPECT_EQ(console, "");
    EXPECT_EQ(vocabulary.word_of(code::gto), "GTO");
}

TEST(LoadVocabulary, TheCurrentDirectoryComesFirst)
{
    fs::path old_directory = fs::current_path();
    fs::path directory = fs::temp_directory_path() / ("vorl_vocab_cwd_" + std::to_string(::getpid()));
    fs::create_directories(directory);
    {
        // The inner block closes the stream, so the table is fully written before load_vocabulary
        // opens it.
        std::ofstream out(directory / "VORL.TBL");
        // The shipped table has PNT at 512, so the word ONLY there shows which of the two files
        // was read.
        out << "/\nONLY\n/\n,\n,\n(\n(\n";
    }
    fs::current_path(directory);
    Vocabulary vocabulary;
    VocabularyLoad status = vorl::load_vocabulary(vocabulary);
    fs::current_path(old_directory);
    fs::remove_all(directory);

    EXPECT_EQ(status, VocabularyLoad::loaded);
    EXPECT_EQ(vocabulary.word_of(512), "ONLY");
}

TEST(LoadVocabulary, MissingFileIsNotFound)
{
    Vocabulary vocabulary;
    EXPECT_EQ(vorl::load_vocabulary_file(vocabulary, "/nonexistent/VORL.TBL"), VocabularyLoad::not_found);
    // On Linux a directory can be opened for reading although no text can be read from it, so a
    // successful open is not enough: it has to count as not found, not as a malformed table.
    EXPECT_EQ(vorl::load_vocabulary_file(vocabulary, fs::temp_directory_path().string()), VocabularyLoad::not_found);
}

} // namespace
