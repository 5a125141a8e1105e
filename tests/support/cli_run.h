#pragma once
#include <string>

namespace quillwave::test {

struct CliResult {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs quillwave-cli with the arguments (shell words) and collects both streams apart;
// `environment` (words for env(1), such as "QUILLWAVE_LANG=en") changes its environment.
CliResult runCliSplit(const std::string& arguments, const std::string& environment = "");

} // namespace quillwave::test
