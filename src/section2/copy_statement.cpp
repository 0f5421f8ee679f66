// The copy statement: the copy record, the search for the block, its work file and the replay.
#include "copy_statement.h"

#include "section2.h"

#include <cmath>
#include <optional>

namespace vorl::sec2 {

namespace {

constexpr int matrix_values = 12;

enum class Outcome {
    done,
    cl_failure,   // the CL data file could not be read on
    work_failure, // the work file could not be written or read back
};

// Any opening index record, whatever its index.
bool opens_a_block(const cl::ClRecord& r)
{
    return r.type == cl::type_control && r.subtype == cl::subtype_idx && r.word(1) == cl::minor_on;
}

// The record that opens the block of index i: IDX/ON, i.
bool opens_block(const cl::ClRecord& r, Real i) { return opens_a_block(r) && std::trunc(r.real(2)) == i; }

// The records that end it: IDX/OFF, i, or a copy record of the same index (the copy statement's
// own, when the block was never closed).
bool ends_block(const cl::ClRecord& r, Real i)
{
    if (r.type != cl::type_control)
        return false;
    if (r.subtype == cl::subtype_idx)
        return r.word(1) == cl::minor_off && std::trunc(r.real(2)) == i;
    return r.subtype == cl::subtype_copy && std::trunc(r.real(1)) == i;
}

class Copy {
public:
    explicit Copy(Section2& run)
        : run_(run), cl_file_(*run.cl.file), work_(run.copy_work), marks_(run.copy_marks), isn_(run.errors.isn)
    {
    }

    void run()
    {
        if (!copy_record())
            return;
        // The copy record is the last one written: the copies go after it.
        if (cl_file_.at_end())
            end_ = cl_file_.place();
        switch (collect()) {
        case Outcome::done:
            break;
        case Outcome::cl_failure:
            marks_.forget();
            leave_for_writing();
            report(msg::cl_file_failure);
            return;
        case Outcome::work_failure:
            marks_.forget();
            leave_for_writing();
            report(msg::copymaster_file_failure);
            return;
        }
        if (!found_)
            return;
        if (!move_to_end()) {
            marks_.forget();
            report(msg::cl_file_failure);
            return;
        }
        // Every copy must fit the 16-bit sequence numbers, or none is made: a sequence number
        // that wrapped round would mislead the next search.
        long long needed = static_cast<long long>(block_records_) * copies_;
        if (run_.cl.next_sequence + needed - 1 > cl::max_sequence) {
            report(msg::cl_sequence_overflow);
            return;
        }
        if (!replay()) {
            marks_.saved_block.reset();
            report(msg::copymaster_file_failure);
        }
        work_.rewind();
        run_.errors.isn = isn_;
    }

private:
    void report(const Message& message)
    {
        run_.errors.isn = isn_;
        run_.errors.report_error(message);
    }

    // Reads the index, the count and the matrix, and writes the copy record.
    bool copy_record()
    {
        ArgumentReader args = run_.arguments();
        Real index = 0.0f, count = 0.0f;
        if (!args.value(2, index) || !args.comma_value(3, count) || !std::isfinite(index) || !std::isfinite(count)) {
            report(msg::copy_syntax_error);
            return false;
        }
        index_ = std::trunc(index);
        // The copies cannot outnumber the sequence numbers; a larger count fails as they would.
        Real limit = static_cast<Real>(cl::max_sequence) + 1.0f;
        // A count below 1 copies once, like a count of 1.
        if (count >= limit)
            copies_ = static_cast<long long>(limit);
        else if (count >= 1.0f)
            copies_ = static_cast<long long>(std::trunc(count));

        cl::ClRecord& record = run_.cl.buffer;
        record.start(cl::type_control, cl::subtype_copy);
        record.add_real(index);
        record.add_real(count);
        if (args.token(5) != token::line_feed) {
            CanonEntry matrix;
            if (!args.comma_entry(5, matrix) || matrix.type() != canon_type::matrix) {
                report(msg::copy_syntax_error);
                return false;
            }
            CanonMatrix values;
            for (int k = 1; k <= matrix_values; ++k) {
                values[static_cast<std::size_t>(k - 1)] = matrix.value(k);
                record.add_word(matrix.words[static_cast<std::size_t>(2 * k)]);
                record.add_word(matrix.words[static_cast<std::size_t>(2 * k + 1)]);
            }
            xf_from_canon(values, step_);
            moved_ = true;
        }
        cl_write_record(run_.cl);
        return true;
    }

    // A record past the last one written belongs to no statement of this run.
    bool beyond_written(const cl::ClRecord& r) const { return r.sequence >= run_.cl.next_sequence; }

    // Finds the first opening record of the index, read into r: where an earlier search saw it,
    // or else by reading on from where the earlier searches stopped. The file read in one go
    // from its start would give the same record, at the cost of reading it all for every copy.
    Outcome find_opening(cl::ClRecord& r, bool& found)
    {
        auto known = marks_.openings.find(index_);
        if (known != marks_.openings.end()) {
            if (cl_file_.seek(known->second) == RecordStatus::ok &&
                cl::read_cl_record(cl_file_, r) == cl::ClReadStatus::ok && !beyond_written(r) &&
                opens_block(r, index_)) {
                opening_ = known->second;
                found = true;
                return Outcome::done;
            }
            // The file is no longer what was learnt of it: search it all again.
            marks_.forget();
        }
        if (cl_file_.seek(marks_.searched) != RecordStatus::ok) {
            marks_.forget();
            if (cl_file_.rewind() != RecordStatus::ok)
                return Outcome::cl_failure;
        }
        for (;;) {
            const RecordPlace before = cl_file_.place();
            cl::ClReadStatus status = cl::read_cl_record(cl_file_, r);
            if (status == cl::ClReadStatus::ok && beyond_written(r)) {
                report(msg::copy_index_not_found);
                return step_back_for_writing();
            }
            if (status == cl::ClReadStatus::end_of_file) {
                report(msg::copy_index_not_found);
                return Outcome::done;
            }
            if (status != cl::ClReadStatus::ok)
                return Outcome::cl_failure;
            marks_.searched = cl_file_.place();
            // Only the first opening record of an index is ever found.
            if (opens_a_block(r) && !std::isnan(r.real(2)))
                marks_.openings.emplace(std::trunc(r.real(2)), before);
            if (opens_block(r, index_)) {
                opening_ = before;
                found = true;
                return Outcome::done;
            }
        }
    }

    // Finds the opening record of the index and saves the block up to its end in the work file.
    Outcome collect()
    {
        cl::ClRecord r;
        bool opening = false;
        if (Outcome outcome = find_opening(r, opening); outcome != Outcome::done || !opening)
            return outcome;
        // The records of the CL data file before its end never change: a block saved whole is
        // the same block the next time.
        if (marks_.saved_block == opening_.offset && work_.is_open()) {
            block_records_ = marks_.saved_records;
            found_ = true;
            return Outcome::done;
        }
        marks_.saved_block.reset();
        if (!work_.is_open() && !work_.open_scratch())
            return Outcome::work_failure;
        // Each copy statement writes the work file from its start.
        if (work_.rewind() != RecordStatus::ok)
            return Outcome::work_failure;
        block_records_ = 0;
        for (;;) {
            if (!work_.write(cl::encode_record(r)))
                return Outcome::work_failure;
            ++block_records_;
            if (block_records_ > 1 && ends_block(r, index_)) {
                // The end record is read again on the way to the end of the file, unless the
                // way there is known.
                if (!end_ && cl_file_.backspace() != RecordStatus::ok)
                    return Outcome::cl_failure;
                marks_.saved_block = opening_.offset;
                marks_.saved_records = block_records_;
                break;
            }
            cl::ClReadStatus status = cl::read_cl_record(cl_file_, r);
            if (status == cl::ClReadStatus::end_of_file)
                break;
            if (status != cl::ClReadStatus::ok)
                return Outcome::cl_failure;
            if (beyond_written(r)) {
                report(msg::copy_index_not_closed);
                return step_back_for_writing();
            }
        }
        found_ = true;
        return Outcome::done;
    }

    // Steps back over a record past the last one written, so that the next record replaces it.
    Outcome step_back_for_writing()
    {
        return cl_file_.backspace() == RecordStatus::ok ? Outcome::done : Outcome::cl_failure;
    }

    // Reads on to the end of the CL data file so that the next record is written after the last
    // one. A record past the last one written is stepped back over, so the next record replaces
    // it. False when the file could not be read to its end.
    bool leave_for_writing()
    {
        cl::ClRecord r;
        for (;;) {
            cl::ClReadStatus status = cl::read_cl_record(cl_file_, r);
            if (status == cl::ClReadStatus::end_of_file)
                return true;
            if (status == cl::ClReadStatus::refused)
                continue;
            if (status == cl::ClReadStatus::damaged)
                return false;
            if (beyond_written(r))
                return cl_file_.backspace() == RecordStatus::ok;
        }
    }

    // Back to the end of the CL data file after the block was read: straight to the place after
    // the copy record when it was the file's last, else by reading on.
    bool move_to_end()
    {
        if (end_)
            return cl_file_.seek(*end_) == RecordStatus::ok;
        return leave_for_writing();
    }

    // The block's records appended copies_ times, copy k moved by the step applied k times.
    bool replay()
    {
        Transform moving = step_;
        for (long long copy = 1; copy <= copies_; ++copy) {
            if (work_.rewind() != RecordStatus::ok)
                return false;
            cl::ClRecord r;
            for (;;) {
                cl::ClReadStatus status = cl::read_cl_record(work_, r);
                if (status == cl::ClReadStatus::end_of_file)
                    break;
                if (status != cl::ClReadStatus::ok)
                    return false;
                write_copy(r, moving);
                // Copies wait for no records that cannot be written: the sequence is spent.
                if (run_.cl.next_sequence > cl::max_sequence)
                    return true;
            }
            if (moved_)
                xf_compose(moving, step_, moving);
        }
        return true;
    }

    void write_copy(const cl::ClRecord& r, const Transform& moving)
    {
        cl::ClRecord& record = run_.cl.buffer;
        record.start(r.type, r.subtype);
        record.n = r.n;
        record.data = r.data;
        if (moved_ && r.type == cl::type_circle && r.n >= 12) {
            Vec3 centre{r.real(1), r.real(2), r.real(3)};
            Vec3 axis{r.real(4), r.real(5), r.real(6)};
            xf_apply(moving, centre, centre);
            mat_apply(moving.rotation, axis, axis);
            for (int k = 0; k < 3; ++k) {
                record.set_real(1 + k, centre[static_cast<std::size_t>(k)]);
                record.set_real(4 + k, axis[static_cast<std::size_t>(k)]);
            }
        } else if (moved_ && r.type == cl::type_motion) {
            for (int first = 1; 2 * (first + 2) <= r.n; first += 3) {
                Vec3 p{r.real(first), r.real(first + 1), r.real(first + 2)};
                xf_apply(moving, p, p);
                for (int k = 0; k < 3; ++k)
                    record.set_real(first + k, p[static_cast<std::size_t>(k)]);
            }
        }
        // The copy keeps the ISN of the statement that made the record first.
        run_.errors.isn = r.isn;
        cl_write_record(run_.cl);
    }

    Section2& run_;
    RecordFile& cl_file_;
    RecordFile& work_;
    CopyMarks& marks_;
    const int isn_; // the copy statement's own
    Real index_ = 0.0f;
    long long copies_ = 1;
    bool moved_ = false;
    Transform step_ = MotionState::identity_transform();
    int block_records_ = 0;
    bool found_ = false;
    std::optional<RecordPlace> end_; // the place after the copy record
    RecordPlace opening_;            // the place of the block's opening record
};

} // namespace

bool copy_statement(Section2& run)
{
    Copy(run).run();
    return true;
}

} // namespace vorl::sec2
