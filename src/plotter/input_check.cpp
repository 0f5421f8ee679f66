// The files ORBISCO reads are plain files: a pipe or a device given as one would block or act.
#include "plotter.h"

#include <sys/stat.h>

namespace vorl::plot {

bool is_special_file(const std::string& path)
{
    // Looked at before any open: opening a pipe for reading waits for a writer.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

} // namespace vorl::plot
