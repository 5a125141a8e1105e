/*
 * Runs the CLI binary through the shell with popen and reads its standard output from the pipe.
 * Standard error goes to a file in a temporary folder and is read back after the process ends, so
 * the two streams stay apart. The status is the exit code, or -1 when the process did not exit
 * normally, for example when a signal killed it.
 */
#include "support/cli_run.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/test_support.h"

namespace quillwave::test {

CliResult runCliSplit(const std::string& arguments, const std::string& environment)
{
    TempDir dir;
    const std::string errPath = (dir / "stderr").string();
    const std::string command = (environment.empty() ? std::string() : "env " + environment + " ") +
                                std::string(QUILLWAVE_CLI) + " " + arguments + " 2>" + errPath;
    FILE* pipe = ::popen(command.c_str(), "r");
    CliResult r;
    std::array<char, 65536> buffer;
    // The loop reads until fread returns 0, which happens at the end of the stream.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        r.out.append(buffer.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    r.err = text.str();
    return r;
}

} // namespace quillwave::test
