// One run of vorlxrf: opens the files, reads each source line, scans it, lists it, then the symbols.
#include "xref_run.h"

#include "file_names.h"
#include "listing.h"
#include "scanner.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

namespace vorl::xref {

namespace {

// The listing file ends in 64 blanks, after the last cross reference.
constexpr int closing_blanks = 64;

void report_storage_failure(std::ostream& out, const StorageResult& result)
{
    if (result.outcome == Storage::too_large)
        out << "XRF: Too much memory requested: " << result.request << '\n';
    else
        out << "XRF: Not enough memory for internal sort tree\n";
}

bool open_source(const std::string& name, std::ifstream& source)
{
    std::error_code error;
    // Some platforms let a stream open a directory, so that is ruled out first. With the
    // error_code overload a missing name does not throw; it falls through and fails at the open.
    if (std::filesystem::is_directory(name, error))
        return false;
    source.open(name, std::ios::binary);
    return source.is_open();
}

// Creating the listing replaces the file of that name, which must not be one of the inputs.
bool open_listing(const std::string& name, const Options& options, std::ofstream& listing, std::ostream& out)
{
    std::vector<std::string> inputs;
    // Inputs are compared under the names they are opened by, so "part" counts as "part.c".
    for (const std::string& argument : options.inputs)
        inputs.push_back(input_file_name(argument));
    // This has to come before the open below, whose trunc would already have emptied the input.
    if (const std::string input = input_replaced_by(name, inputs); !input.empty()) {
        out << "Listing file " << name << " would replace the input file " << input << '\n';
        return false;
    }
    listing.open(name, std::ios::binary | std::ios::trunc);
    if (!listing.is_open()) {
        out << "Cannot open listing file " << name << '\n';
        return false;
    }
    return true;
}

// Lists one source file and its cross reference; false when the symbol storage failed.
bool list_file(const std::string& name, std::ifstream& source, Listing& listing, SymbolTable& symbols,
               std::ostream& out)
{
    listing.set_headers(first_header_line(name), second_header_line(header_clock()));
    // The one table serves every input file, so without this a cross reference would also show
    // symbols of the files before it.
    symbols.clear();
    listing.start_page();
    LineNumber line_number = 0;
    std::string line;
    while (read_source_line(*source.rdbuf(), line)) {
        ++line_number;
        // The page starts come before the line is listed, wherever in it the form feeds stood; two
        // form feeds start two pages.
        for (int pages = take_form_feeds(line); pages > 0; --pages)
            listing.start_page();
        // A symbol used twice on one line is added twice, so its references hold that line number
        // twice.
        for (const std::string& symbol : line_symbols(line)) {
            StorageResult result = symbols.add(symbol, line_number);
            if (!result.ok()) {
                report_storage_failure(out, result);
                return false;
            }
        }
        listing.list_source_line(line_number, line);
    }
    listing.start_page();
    listing.list_cross_reference(symbols);
    return true;
}

} // namespace

void print_banner(std::ostream& out)
{
    const std::string rule(40, '=');
    out << "\n\n"
        << "\t\t" << rule << '\n'
        << "\t\t   V O R L  Cross Reference Generator\n"
        << "\t\t     Version 1,  Modification 00\n"
        << "\t\t" << rule << "\n\n";
    out.flush();
}

bool read_source_line(std::streambuf& in, std::string& line)
{
    using traits = std::streambuf::traits_type;
    line.clear();
    for (;;) {
        const auto c = in.sbumpc();
        // A last line without a newline is still returned; only a read that finds nothing at all
        // ends the file.
        if (traits::eq_int_type(c, traits::eof()))
            return !line.empty();
        line += traits::to_char_type(c);
        if (c == '\n')
            return true;
        // A line of 100 characters comes back as 79, then as 21 with the newline. One of exactly
        // 79 takes its newline here, or the next read would return an extra empty line and shift
        // the numbering.
        if (line.size() == line_read_size) {
            // The newline right after the last character still belongs to this line.
            if (in.sgetc() == '\n')
                line += traits::to_char_type(in.sbumpc());
            return true;
        }
    }
}

int run_xref(const Options& options, std::ostream& out, std::ostream& err, const RunLimits& limits)
{
    if (options.inputs.empty()) {
        print_usage(out, err);
        return 1;
    }
    const std::string listing_name = listing_file_name(options);
    std::ofstream listing_file;
    // The listing is bound to a stream that is not open yet; nothing may be written through it
    // before open_listing succeeds.
    Listing listing(listing_file, options.narrow);
    SymbolTable symbols(limits.block_limit);
    for (const std::string& argument : options.inputs) {
        const std::string name = input_file_name(argument);
        std::ifstream source;
        if (!open_source(name, source)) {
            out << "Cannot open " << name << '\n';
            return 1;
        }
        // Opened only once the first source is open, so a mistyped first input leaves an earlier
        // listing untouched. Later inputs find the stream open and continue in the same file.
        if (!listing_file.is_open() && !open_listing(listing_name, options, listing_file, out))
            return 1;
        if (!list_file(name, source, listing, symbols, out))
            return 1;
    }
    listing_file << std::string(closing_blanks, ' ');
    listing_file.close();
    // Buffered output may fail only when close flushes it, so the test follows the close; it also
    // catches write errors from earlier in the run.
    if (listing_file.fail()) {
        out << "Cannot write listing file " << listing_name << '\n';
        return 1;
    }
    return 0;
}

} // namespace vorl::xref
