// Writing CL records to the CL data file; each record written is listed on the console.
#include "cl_file.h"

#include "cl_listing.h"
#include "console_format.h"
#include "error_reporter.h"
#include "platform.h"
#include "record_file.h"

#include <cassert>
#include <iostream>

namespace vorl::sec2 {

bool cl_write_record(ClWriter& writer)
{
    assert(writer.file && writer.vocabulary && writer.errors);
    ErrorReporter& errors = *writer.errors;
    std::ostream& console = writer.out ? *writer.out : std::cout;
    cl::ClRecord& record = writer.buffer;
    if (writer.failed)
        return false;
    // An overflow leaves writer.failed unset, so each further call reports it again, whereas a
    // failed write silences the calls after it.
    if (writer.next_sequence > cl::max_sequence)
        return errors.fail_with(msg::cl_sequence_overflow);
    // Both fields are stamped before the record is encoded, so whatever the caller left in them is
    // overwritten.
    record.sequence = writer.next_sequence;
    record.isn = errors.isn;
    // The range test on N stands first and short-circuits, so encode_record is never given a
    // record whose N is out of range.
    bool written = record.n >= 0 && record.n <= cl::max_data_words && writer.file->write(cl::encode_record(record));
    if (!written) {
        writer.failed = true;
        errors.report_error(msg::cl_file_write_failed);
        console << std::flush;
        if (writer.pause)
            writer.pause("CONTINUE?");
        else
            platform::pause_for_reply("CONTINUE?");
        return false;
    }
    cl_list_record(record, *writer.vocabulary, console);
    // The number advances only after a successful write, so the records in the file are numbered
    // without gaps.
    ++writer.next_sequence;
    return true;
}

bool cl_report_incomplete(ClWriter& writer)
{
    if (!writer.failed)
        return false;
    writer.errors->report_error(msg::cl_file_write_failed);
    std::ostream& console = writer.out ? *writer.out : std::cout;
    console << fmt::blanks(20) << "****** CL DATA FILE IS INCOMPLETE ******\n";
    return true;
}

} // namespace vorl::sec2
