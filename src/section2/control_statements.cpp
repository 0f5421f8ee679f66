// TRA, IDX and PLT: the output transformation, index marks and the plot matrix as CL records.
#include "control_statements.h"

#include "copy_statement.h"
#include "section2.h"

namespace vorl::sec2 {

namespace {

constexpr int matrix_values = 12;

// The named entry when it is a matrix; a shorter entry would leave the record's twelve values
// to whatever lies behind it.
bool fetch_matrix(Section2& run, int position, CanonEntry& slot)
{
    return run.arguments().entry(position, slot) && slot.type() == canon_type::matrix;
}

// The matrix's twelve values, word for word, as data words 1 to 24.
void put_matrix(cl::ClRecord& record, const CanonEntry& matrix)
{
    for (int k = 1; k <= 2 * matrix_values; ++k)
        record.set_word(k, matrix.words[static_cast<std::size_t>(k + 1)]);
    record.n = 2 * matrix_values;
}

Transform transform_of(const CanonEntry& matrix)
{
    CanonMatrix values;
    for (int k = 0; k < matrix_values; ++k)
        values[static_cast<std::size_t>(k)] = matrix.value(k + 1);
    Transform t;
    xf_from_canon(values, t);
    return t;
}

} // namespace

bool tra_statement(Section2& run)
{
    cl::ClRecord& record = run.cl.buffer;
    MotionState& motion = run.motion;
    record.start(cl::type_control, code::vocabulary_index(code::tra));
    Token argument = run.statement.tokens[2];
    if (token::is_name(argument)) {
        CanonEntry matrix;
        if (!fetch_matrix(run, 2, matrix)) {
            run.errors.report_error(msg::tra_syntax_error);
            return true;
        }
        put_matrix(record, matrix);
        motion.transform = transform_of(matrix);
        motion.transform_active = true;
        cl_write_record(run.cl);
        return true;
    }
    if (argument == code::on || argument == code::off) {
        record.add_minor(code::vocabulary_index(argument));
        // Switching off keeps the matrix: a later TRA/ON applies it again.
        motion.transform_active = argument == code::on;
        cl_write_record(run.cl);
        return true;
    }
    run.errors.report_error(msg::tra_syntax_error);
    return true;
}

bool idx_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    Token word = args.token(2);
    Real index = 0.0f;
    if ((word != code::on && word != code::off) || !args.comma_value(3, index)) {
        run.errors.report_error(msg::idx_syntax_error);
        return true;
    }
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_control, code::vocabulary_index(code::idx));
    record.add_minor(code::vocabulary_index(word));
    record.add_real(index);
    cl_write_record(run.cl);
    return true;
}

bool plt_statement(Section2& run)
{
    if (!token::is_name(run.statement.tokens[2]))
        return false;
    CanonEntry matrix;
    if (!fetch_matrix(run, 2, matrix))
        return run.errors.fail_with(msg::plt_matrix_error);
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_post, code::vocabulary_index(code::plt));
    put_matrix(record, matrix);
    cl_write_record(run.cl);
    return true;
}

bool dispatch_control(Section2& run)
{
    switch (run.statement.tokens[1]) {
    case code::tra:
        return tra_statement(run);
    case code::copy:
        return copy_statement(run);
    case code::idx:
        return idx_statement(run);
    default:
        return false;
    }
}

} // namespace vorl::sec2
