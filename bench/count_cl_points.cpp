// Counts the records and motion points of a CL data file, for the benchmarks' throughput figures.
//
//   count_cl_points FILE.CLF      prints "records=R motion_points=P"
//
// Read on its own from the file's framing (a 4-byte little-endian byte count before and after
// each record), so the figures do not depend on the programs they measure. A motion record is
// a record of type 5 (FROM, GTO and their continuations): its N = L - 5 data words hold N / 6
// points of three REALs.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

std::uint32_t u32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int word(const std::vector<unsigned char>& record, std::size_t index)
{
    return static_cast<std::int16_t>(record[2 * index] | record[2 * index + 1] << 8);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: count_cl_points FILE.CLF\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "count_cl_points: cannot open " << argv[1] << "\n";
        return 1;
    }
    constexpr int motion_type = 5;
    long records = 0, points = 0;
    unsigned char count[4];
    while (in.read(reinterpret_cast<char*>(count), 4)) {
        std::uint32_t length = u32(count);
        if (length < 10 || length > 1u << 20) {
            std::cerr << "count_cl_points: record " << records + 1 << " has an impossible length " << length << "\n";
            return 1;
        }
        std::vector<unsigned char> record(length);
        unsigned char trailing[4];
        if (!in.read(reinterpret_cast<char*>(record.data()), length) ||
            !in.read(reinterpret_cast<char*>(trailing), 4) || u32(trailing) != length) {
            std::cerr << "count_cl_points: record " << records + 1 << " is damaged\n";
            return 1;
        }
        ++records;
        if (word(record, 2) == motion_type)
            points += (word(record, 0) - 5) / 6;
    }
    std::cout << "records=" << records << " motion_points=" << points << "\n";
    return 0;
}
