// The CL record: header fields, parameter slots, its words in the CL data file, and its reader.
#pragma once

#include "types.h"
#include "vocab_codes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorl {

struct ErrorReporter;
class RecordFile;
class RecordReader;

namespace cl {

constexpr int header_words = 5;                                 // L, sequence, type, subtype, ISN
constexpr int max_record_words = 520;                           // the plotter's record area
constexpr int max_data_words = max_record_words - header_words; // 515
// One word more than a record can hold: the listing reads (N + 1) / 2 reals, so an odd N of
// 515 touches word 516.
constexpr int buffer_data_words = max_data_words + 1;
constexpr int words_per_point = 6;
constexpr int max_motion_points = 85; // 510 data words
constexpr int max_sequence = 32767;   // the sequence number is a 16-bit word

// Record types.
constexpr int type_control = 1; // TRA, copy, IDX
constexpr int type_post = 2;    // post-processor, text and end records
constexpr int type_circle = 3;
constexpr int type_motion = 5;

// Subtypes of types 1 and 2: the vocabulary index of the statement's major word.
constexpr int subtype_tra = code::vocabulary_index(code::tra);                   // 9
constexpr int subtype_copy = code::vocabulary_index(code::copy);                 // 10
constexpr int subtype_idx = code::vocabulary_index(code::idx);                   // 11
constexpr int subtype_dashed = code::vocabulary_index(code::rapid);              // 18
constexpr int subtype_fin = code::vocabulary_index(code::fin);                   // 35
constexpr int subtype_title = code::vocabulary_index(code::pno);                 // 36
constexpr int subtype_post_text = code::vocabulary_index(code::ppr);             // 37
constexpr int subtype_display_mode = code::vocabulary_index(code::display_mode); // 38
constexpr int subtype_feed = code::vocabulary_index(code::feed);                 // 39
constexpr int subtype_cycle_off = code::vocabulary_index(code::cycle_off);       // 55
constexpr int subtype_cycle = code::vocabulary_index(code::cycle);               // 56
constexpr int subtype_plt = code::vocabulary_index(code::plt);                   // 61
constexpr int subtype_inserted_text = code::vocabulary_index(code::ins);         // 63
constexpr int subtype_bmill = code::vocabulary_index(code::bmill);               // 68
// Subtypes of type 5.
constexpr int subtype_from = 3;
constexpr int subtype_gto = 5;
constexpr int subtype_continuation = 6;

// The records that carry a statement's text: PNO, PPR and INS (REM makes none).
constexpr bool is_text_subtype(int subtype)
{
    return subtype == subtype_title || subtype == subtype_post_text || subtype == subtype_inserted_text;
}

// Minor word indices that records carry.
constexpr int minor_off = code::vocabulary_index(code::off); // 29
constexpr int minor_on = code::vocabulary_index(code::on);   // 30

// The CL record buffer and the plotter's record area. Data words, reals and parameter slots
// are counted from 1 as in the record catalogue: real k and slot k occupy data words 2k - 1
// and 2k, the low-order half of a real first.
struct ClRecord {
    int n = 0; // N, the number of data words
    int sequence = 0;
    int type = 0;
    int subtype = 0;
    int isn = 0;
    std::array<Word, buffer_data_words> data{};

    // Starts a new record of the given kind with no data words.
    void start(int record_type, int record_subtype);

    // Out-of-range positions read as 0 and are not written.
    Word word(int k) const;
    void set_word(int k, Word value);
    Real real(int k) const;
    void set_real(int k, Real value);
    // A slot whose second word is 0 and whose first is not holds a minor word; any other a
    // real, so the real 0.0 is never taken for a minor word.
    bool slot_is_minor(int k) const { return word(2 * k) == 0 && word(2 * k - 1) != 0; }
    int slot_minor(int k) const { return word(2 * k - 1); }
    void set_minor(int k, int index);

    // Append after data word N and advance N; false, nothing stored, when the record would
    // grow past max_data_words.
    bool add_word(Word value);
    bool add_real(Real value);
    bool add_minor(int index);
    bool add_point(Real x, Real y, Real z);

    int real_count() const { return (n + 1) / 2; }
};

// The record as it stands in the CL data file: L = N + 5, sequence, type, subtype, ISN, then
// the N data words, every word 16-bit little-endian. N must lie in 0 .. max_data_words.
std::vector<std::uint8_t> encode_record(const ClRecord& record);

// Takes one record's bytes apart into the area. False, with the area unchanged, when the bytes
// are not whole words, L lies outside 5 .. 520, or L disagrees with the record's size.
bool decode_record(std::span<const std::uint8_t> bytes, ClRecord& area);

enum class ClReadStatus {
    ok,
    end_of_file, // no record left
    refused,     // a record whose length word does not fit the area or its framing; the next read
                 // goes on after it
    damaged,     // the file's framing cannot be trusted (or the system failed): reading on would
                 // meet the same failure
};

// Reads the next record into the area without reporting, for readers that handle the end of
// the file and damage themselves (the copy statement reads Section 2's own CL file back). The
// record must be exactly L words long; on any failure the area is unchanged.
ClReadStatus read_cl_record(RecordFile& file, ClRecord& area);
ClReadStatus read_cl_record(RecordReader& file, ClRecord& area);

// What a reader of CL data files that are not its own says when a read is not ok: the file's name,
// the record's number (counted from 1, the one the read was for) and why, for the programs past
// the design that read CL data (the post, the simulator).
std::string cl_read_problem(const std::string& path, ClReadStatus status, int record, const std::string& damage);

using PauseFn = std::function<void(std::string_view)>;

// The plotter's reader. On success the record's ISN becomes the reporter's current ISN. On any
// other outcome "CL FILE READ FAILED " is reported and the CONTINUE? pause held; the status
// tells the caller whether reading on makes sense (refused) or the file has ended for it
// (end_of_file, damaged), so it never reads the same failure again.
ClReadStatus cl_read_record(RecordReader& file, ClRecord& area, ErrorReporter& errors, const PauseFn& pause);
ClReadStatus cl_read_record(RecordReader& file, ClRecord& area, ErrorReporter& errors);

} // namespace cl
} // namespace vorl
