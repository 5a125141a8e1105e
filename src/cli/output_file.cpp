#include "cli/output_file.h"

#include <iostream>
#include <system_error>

#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave::cli {

bool outputIsAnInput(const std::string& path, std::initializer_list<std::string> inputs)
{
    if (!platform::isOneOf(path, inputs))
        return false;
    std::cerr << path << ": " << messages::inUserLanguage(messages::kOutputIsInput) << std::endl;
    return true;
}

bool writeOutputFile(const std::string& path, const void* data, std::size_t length,
                     std::initializer_list<std::string> inputs)
{
    // Asked again here: the file may have been linked meanwhile.
    if (outputIsAnInput(path, inputs))
        return false;
    platform::ReplacementFile file(path);
    const platform::ReplaceStatus status =
        file.created() ? file.commit(data, length) : platform::ReplaceStatus::CannotCreate;
    if (status == platform::ReplaceStatus::Written)
        return true;
    std::cerr << path << ": " << messages::inUserLanguage(writeMessage(status)) << ": "
              << std::generic_category().message(file.error()) << std::endl;
    return false;
}

} // namespace quillwave::cli
