#include "cli/read_parameters.h"

#include <iostream>

#include "platform/messages.h"

namespace quillwave::cli {

std::optional<ParameterFile> readParameters(const std::string& path)
{
    ParameterFileRead read = readParameterFile(path);
    if (!read.ok()) {
        std::cerr << path << ": " << messages::inUserLanguage(describeFault(read)) << std::endl;
        return std::nullopt;
    }
    return std::move(read.file);
}

} // namespace quillwave::cli
