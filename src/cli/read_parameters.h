#pragma once
#include <optional>
#include <string>

#include "output/parameter_file_reader.h"

namespace quillwave::cli {

// A command's .dat, read through the one parameter-file reader; a file that is not one is
// said in one line on stderr ("FILE: fault"), and nothing comes back.
std::optional<ParameterFile> readParameters(const std::string& path);

} // namespace quillwave::cli
