// Output file names derived from an input name, the check that an output spares the inputs, and
// the 32-column name field of the listings.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorl {

// In the file-name part (after the last "/"), the three characters after the first "." become
// the extension ("PART.SOURCE" gives "PART.PRORCE"); a name without "." gets "." and the
// extension appended.
std::string derive_name(std::string_view name, std::string_view extension);

// A name as the listings show it: blank-padded to 32 columns, longer names in full.
std::string name_field(std::string_view name);

// Whether two names lead to one file: the same device and inode, so "./x", "sub/../x" and links
// count as the file itself. False when either cannot be found.
bool same_file(const std::string& a, const std::string& b);

// The first file given twice in a list of inputs, by the same name or by another way to it, as
// "B is given twice: " + `once` or "B is A again, given twice: " + `once`; empty when none is.
std::string repeated_input(std::span<const std::string> inputs, std::string_view once);

// A pipe, device or socket: an input that would block or act when opened. Looked at before any
// open, since opening a pipe for reading waits for a writer; a folder or a missing name is not one.
bool is_special_file(const std::string& path);

// The first input that creating or replacing the output would destroy; empty when none.
std::string input_replaced_by(const std::string& output, std::span<const std::string> inputs);

// The console line that refuses such an output, naming both files.
std::string replaced_input_message(const std::string& output, const std::string& input);

} // namespace vorl
