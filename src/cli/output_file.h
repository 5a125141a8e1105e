#pragma once
#include <CLI/CLI.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace quillwave::cli {

// What every command that writes a file takes besides -o, as convert does.
struct OutputFlags {
    bool keepExisting = false; // -n: an existing output stays as it is, and that is a success
    bool quiet = false;        // -q: no "INPUT -> OUTPUT" line (nor a report or progress line)

    // Adds -n and -q to a command.
    void addTo(CLI::App& command);
};

// Before any work, whether the command ends here and with which exit status: an output that
// is one of the inputs (under any name) is refused, one line on stderr; an existing output
// kept by -n is said on stderr ("INPUT: 出力ファイルが既にあります: OUTPUT") and ends well.
std::optional<int> endsBeforeWork(const std::string& input, const std::string& output, const OutputFlags& flags,
                                  std::initializer_list<std::string> inputs);

// Writes a command's output file through the atomic whole-file writer and returns the exit
// status. Written, it says "INPUT -> OUTPUT" on stdout unless quiet; kept by -n (it appeared
// meanwhile), it says so as above; a failure is one line naming the file. An output that is
// one of the inputs is refused, so a slip of -o never destroys what the command read.
int writeOutputFile(const std::string& input, const std::string& path, const void* data, std::size_t length,
                    const OutputFlags& flags, std::initializer_list<std::string> inputs);

// The refusal of an output that is one of the inputs on its own: true (and one line on
// stderr) when `path` is one of them, under any name.
bool outputIsAnInput(const std::string& path, std::initializer_list<std::string> inputs);

} // namespace quillwave::cli
