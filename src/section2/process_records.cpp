// The Section 2 record loop: text, end and post-processor records, and the order of the handlers.
#include "section2.h"

#include "control_statements.h"
#include "motion_dispatch.h"
#include "platform.h"
#include "program_data.h"
#include "vocab_codes.h"

#include <iostream>
#include <string>
#include <utility>

namespace vorl::sec2 {

namespace {

// The subtype of a type 1 or 2 record: the major word's place in the vocabulary.
int subtype_of(Token major) { return code::vocabulary_index(major); }

// A record whose first token is no major word of this vocabulary cannot be executed or named
// in a CL record.
bool known_major_word(const Section2& run, Token major)
{
    std::string text;
    int length = 0;
    return token::is_major(major) &&
           run.vocabulary.vocab_word_name(token::major_class, subtype_of(major), text, length);
}

// The statement's raw text, as Section 1 stored it after the major word and the line feed.
void text_record(Section2& run)
{
    const TokenList& tokens = run.statement.tokens;
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_post, subtype_of(tokens[1]));
    for (int i = 3; i <= tokens.count; ++i)
        record.add_word(static_cast<Word>(tokens[i]));
    cl_write_record(run.cl);
}

// A CL data file that stopped at a failed write gets no end record: it must not look whole.
void end_record(Section2& run)
{
    if (!cl_report_incomplete(run.cl)) {
        run.cl.buffer.start(cl::type_post, cl::subtype_fin);
        cl_write_record(run.cl);
    }
    run.console() << " \n";
}

// Every statement no handler took: its minor words and numbers, in order, one slot each.
void post_processor_record(Section2& run)
{
    const Statement& statement = run.statement;
    const TokenList& tokens = statement.tokens;
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_post, subtype_of(tokens[1]));
    for (int i = 2; i <= tokens.count && tokens[i] != token::line_feed; ++i) {
        Token t = tokens[i];
        if (t == token::comma)
            continue;
        if (token::is_minor(t)) {
            record.add_minor(token::token_value(t));
        } else if (token::is_number(t)) {
            // The record reader has checked every number token against the number table.
            record.add_real(statement.numbers.values[static_cast<std::size_t>(token::token_value(t))]);
        } else {
            run.errors.report_error(msg::minor_word_unrecognizable);
            return;
        }
    }
    cl_write_record(run.cl);
}

void execute_statement(Section2& run)
{
    Token major = run.statement.tokens[1];
    if (dispatch_control(run) || dispatch_motion(run))
        return;
    if (major == code::plt && plt_statement(run))
        return;
    post_processor_record(run);
}

} // namespace

Section2::Section2(std::ostream* console_out, cl::PauseFn pause_fn) : out(console_out), pause(std::move(pause_fn))
{
    errors.out = out;
    cl.file = &cl_file;
    cl.vocabulary = &vocabulary;
    cl.errors = &errors;
    cl.out = out;
    cl.pause = pause;
}

std::ostream& Section2::console() const { return out ? *out : std::cout; }

void Section2::hold_pause(std::string_view text) const
{
    console() << std::flush;
    if (pause)
        pause(text);
    else
        platform::pause_for_reply(text);
}

void initialise_run(Section2& run)
{
    run.cl.next_sequence = 1;
    initialise_motion_state(run.motion, run.tolerances);
}

void process_records(Section2& run)
{
    for (;;) {
        const Message* problem = nullptr;
        int isn = run.errors.isn;
        RecordRead status = read_statement_record(run.program_data, run.statement, isn, problem);
        run.errors.isn = isn;
        if (status == RecordRead::refused) {
            run.errors.report_error(*problem);
            continue;
        }
        if (status != RecordRead::statement) {
            if (status == RecordRead::damaged)
                run.errors.report_error(*problem);
            // No end record and no summary: the program data stopped short of FIN.
            run.errors.report_error(msg::eof_before_fin);
            run.hold_pause("FINI?");
            cl_report_incomplete(run.cl);
            return;
        }
        Token major = run.statement.tokens[1];
        if (!known_major_word(run, major)) {
            run.errors.report_error(msg::unknown_major_word);
            continue;
        }
        switch (major) {
        case code::pno:
        case code::ppr:
        case code::ins:
            text_record(run);
            break;
        case code::rem:
            break;
        case code::fin:
            end_record(run);
            run.errors.print_summary();
            return;
        default:
            execute_statement(run);
            break;
        }
    }
}

} // namespace vorl::sec2
