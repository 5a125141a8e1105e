/*
 * Carries out the output rules that file-writing commands share: the -n and -q flags, refusing an
 * output that is one of the inputs, and writing through platform::ReplacementFile. Commands call
 * endsBeforeWork before their costly work and writeOutputFile at the end; both check the input
 * clash, and both treat an output kept by -n as success, reported on stderr by sayKept.
 */
#include "cli/output_file.h"

#include <iostream>
#include <sys/stat.h>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "platform/file_io.h"
#include "platform/display_name.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave::cli {
namespace {

void sayKept(const std::string& input, const std::string& output)
{
    std::cerr << platform::displayName(input) << ": " << messages::inUserLanguage(messages::kOutputExists) << ": "
              << platform::displayName(output) << std::endl;
}

} // namespace

void OutputFlags::addTo(CLI::App& command)
{
    command.add_flag("-n,--no-clobber", keepExisting, "keep an existing output file and say so");
    command.add_flag("-q,--quiet", quiet, "say nothing when all goes well");
}

bool outputIsAnInput(const std::string& path, std::initializer_list<std::string> inputs)
{
    if (!platform::isOneOf(path, inputs))
        return false;
    std::cerr << platform::displayName(path) << ": " << messages::inUserLanguage(messages::kOutputIsInput) << std::endl;
    return true;
}

std::optional<int> endsBeforeWork(const std::string& input, const std::string& output, const OutputFlags& flags,
                                  std::initializer_list<std::string> inputs)
{
    if (outputIsAnInput(output, inputs))
        return kFailure;
    struct stat existing {};
    // lstat rather than stat, so a dangling symbolic link at the output path also counts as
    // existing and is kept.
    if (flags.keepExisting && ::lstat(output.c_str(), &existing) == 0) {
        sayKept(input, output);
        // Keeping the file is what -n asks for, so the command ends successfully without doing its
        // work.
        return kSuccess;
    }
    return std::nullopt;
}

int writeOutputFile(const std::string& input, const std::string& path, const void* data, std::size_t length,
                    const OutputFlags& flags, std::initializer_list<std::string> inputs)
{
    // Asked again here: the file may have been linked meanwhile.
    if (outputIsAnInput(path, inputs))
        return kFailure;
    platform::ReplacementFile file(path);
    // A file that could not be created skips commit and reports CannotCreate; commit receives
    // keepExisting and reports Exists when the output appeared after endsBeforeWork.
    const platform::ReplaceStatus status =
        file.created() ? file.commit(data, length, flags.keepExisting) : platform::ReplaceStatus::CannotCreate;
    switch (status) {
    case platform::ReplaceStatus::Written:
        if (!flags.quiet)
            writeOut(platform::displayName(input) + " -> " + platform::displayName(path) + "\n");
        return kSuccess;
    case platform::ReplaceStatus::Exists: sayKept(input, path); return kSuccess;
    // Any other status is a failure: writeMessage picks the text for the status and file.error()
    // gives the system error number.
    default:
        std::cerr << platform::displayName(path) << ": " << messages::inUserLanguage(writeMessage(status)) << ": "
                  << std::generic_category().message(file.error()) << std::endl;
        return kFailure;
    }
}

} // namespace quillwave::cli
