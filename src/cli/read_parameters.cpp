/*
 * Reads a command's parameter file; on failure the reader's fault goes to stderr as one named line
 * and nothing is returned.
 */
#include "cli/read_parameters.h"

#include <iostream>

#include "cli/texts.h"

namespace quillwave::cli {

std::optional<ParameterFile> readParameters(const std::string& path)
{
    ParameterFileRead read = readParameterFile(path);
    if (!read.ok()) {
        std::cerr << texts::fileLine(path, describeFault(read)) << std::flush;
        return std::nullopt;
    }
    return std::move(read.file);
}

} // namespace quillwave::cli
