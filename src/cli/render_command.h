#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quillwave::cli {

// render: a parameter file's six voices played into a WAVE file.
class RenderCommand {
public:
    explicit RenderCommand(CLI::App& app);

    // The exit status when render was chosen, or nothing.
    std::optional<int> run() const;

private:
    CLI::App* command_ = nullptr;
    std::string datPath_;
    std::string outputPath_;
    int rate_ = 44100;
    std::string wave_ = "sine";
    bool stagger_ = false;
    std::vector<int> mute_;
};

} // namespace quillwave::cli
