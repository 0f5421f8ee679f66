// The Section 1 statement loop: read, squeeze, lex, dispatch by major word, write records.
#include "section1.h"

#include "canon_print.h"
#include "console_format.h"
#include "lexer.h"
#include "undefined_names.h"
#include "vocab_codes.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace vorl::sec1 {

namespace {

constexpr std::size_t get_name_window = 40; // characters scanned for the GET file name

bool is_text_statement(Token major)
{
    return major == code::pno || major == code::ppr || major == code::rem || major == code::ins;
}

// A GET file is opened from the current folder and, failing that, a relative name is looked
// for beside the file holding the GET statement, so that a program and its GET files may be
// processed from any folder.
bool open_beside(SourceStream& stream, const std::string& name, const std::string& including)
{
    if (stream.open(name))
        return true;
    std::size_t slash = including.rfind('/');
    if (name.front() == '/' || slash == std::string::npos)
        return false;
    return stream.open(including.substr(0, slash + 1) + name);
}

// GET/name: opens the named file one level down; the name ends at the first line feed within 40
// characters of the squeezed text after "GET/".
void open_get_file(Section1& run, const std::string& squeezed)
{
    if (run.level >= Section1::max_nesting) {
        run.errors.report_error(msg::get_nested_too_deep);
        return;
    }
    std::string name = squeezed.substr(4, squeezed.find('\n', 4) - 4);
    SourceStream& including = run.sources[static_cast<std::size_t>(run.level)];
    SourceStream& stream = run.sources[static_cast<std::size_t>(run.level + 1)];
    // A name of 40 or more characters does not fit the GET statement: it is refused like a file
    // that cannot be opened.
    if (name.size() >= get_name_window || name.empty() || !open_beside(stream, name, including.path())) {
        std::cout << fmt::blanks(20) << "****** UNABLE TO OPEN \"GET\" FILE ******\n"
                  << fmt::blanks(20) << name << '\n';
        return;
    }
    ++run.level;
}

// Text statements carry their raw text: the major word, the line feed, the text two to a word.
void write_text_record(Section1& run, Token major)
{
    TokenList& tokens = run.statement.tokens;
    const StatementBuffer& buffer = run.buffer;
    int words = (buffer.length + 1) / 2;
    tokens[1] = major;
    tokens[2] = token::line_feed;
    for (int w = 0; w < words; ++w) {
        auto low = static_cast<unsigned char>(buffer.at(1 + 2 * w));
        int high_position = 2 + 2 * w;
        auto high = high_position <= buffer.length ? static_cast<unsigned char>(buffer.at(high_position)) : 0;
        tokens[3 + w] = static_cast<Token>(low | (high << 8));
    }
    run.program_data.write_statement_record(tokens, words + 2, run.statement.numbers, 0, run.reader.statement_counter,
                                            run.errors);
}

} // namespace

Section1::Section1()
{
    reader.errors = &errors;
    // The re-entry hook: REF with its matrix given in place hands the matrix to the
    // nested-definition step, which defines it through the dispatcher again, under the next
    // generated name. The dispatcher cannot call that step itself, which is built on it.
    geometry.nested_definition_hook = [this](Statement& nested_statement, Token major, int& position) {
        return sec1::define_nested(nested_statement, major, position, geometry, nested);
    };
}

void process_statements(Section1& run)
{
    LexContext lex{run.vocabulary, run.errors, [&canon = run.canon](Token name) { return canon.scalar_value(name); }};
    bool fin_seen = false;
    for (;;) {
        // The ISN is a 16-bit word that stops at its largest value, so a statement past it could
        // not be told from the one before. Ending the source there also bounds GET files that
        // include themselves, which would otherwise multiply a short file without end.
        if (run.reader.statement_counter >= INT16_MAX) {
            run.errors.report_error(msg::too_many_statements);
            break;
        }
        SourceStream& stream = run.sources[static_cast<std::size_t>(run.level)];
        bool more = read_statement(stream, run.buffer, run.reader);
        if (run.buffer.length == 0) {
            if (more)
                continue;
            if (run.level == 1)
                break;
            stream.close();
            --run.level;
            continue;
        }
        std::string squeezed = squeeze_blanks(run.buffer);
        run.statement.numbers.reset();
        if (!lex_statement(squeezed, run.statement, lex)) {
            run.errors.report_error(msg::syntax_error);
            continue;
        }
        Token major = run.statement.tokens[1];
        if (major == code::get) {
            open_get_file(run, squeezed);
            continue;
        }
        if (is_text_statement(major)) {
            write_text_record(run, major);
            continue;
        }
        if (major == code::canon_print) {
            print_canon(run.statement, run.geometry, std::cout);
            continue;
        }
        report_undefined_name(run.statement, run.canon, run.errors);
        if (dispatch_geometry(run.statement, run.geometry))
            continue;
        if (expand_nested_definitions(run.statement, run.geometry, run.nested, run.program_data,
                                      run.reader.statement_counter))
            continue;
        TokenList& tokens = run.statement.tokens;
        run.program_data.write_statement_record(tokens, tokens.count, run.statement.numbers,
                                                run.statement.numbers.count(), run.reader.statement_counter,
                                                run.errors);
        if (major == code::fin) {
            fin_seen = true;
            break;
        }
        if (!more)
            break;
    }
    end_statements(run, fin_seen);
}

void end_statements(Section1& run, bool fin_seen)
{
    if (!fin_seen)
        run.errors.report_error(msg::eof_without_fin);
    std::cout << '\n';
    run.errors.print_summary();
    std::cout << '\n';
}

} // namespace vorl::sec1
