#include "cli/output_file.h"

#include <iostream>
#include <system_error>

#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave::cli {

bool outputIsAnInput(const std::string& path, std::initializer_list<std::string> inputs)
{
    for (const std::string& input : inputs) {
        if (platform::sameFile(path, input)) {
            std::cerr << path << ": " << messages::inUserLanguage(messages::kOutputIsInput) << std::endl;
            return true;
        }
    }
    return false;
}

bool writeOutputFile(const std::string& path, const void* data, std::size_t length,
                     std::initializer_list<std::string> inputs)
{
    // Asked again here: the file may have been linked meanwhile.
    if (outputIsAnInput(path, inputs))
        return false;
    platform::ReplacementFile file(path);
    const bool created = file.created();
    if (created && file.commit(data, length) == platform::ReplaceStatus::Written)
        return true;
    std::cerr << path << ": " << messages::inUserLanguage(created ? messages::kWriteError : messages::kCannotCreate)
              << ": " << std::generic_category().message(file.error()) << std::endl;
    return false;
}

} // namespace quillwave::cli
