#pragma once
#include <string>

#include "platform/display_name.h"
#include "platform/messages.h"

// The command line's own words for how a command can end besides its results, in one place
// so that they can be given in another language; file names are shown as platform::displayName
// shows them. The conversion's messages are platform/messages.h.
namespace quillwave::cli::texts {

// "NAME: message", the one line a file's failure or end gets, in the user's language.
inline std::string fileLine(const std::string& path, const std::string& message)
{
    return platform::displayName(path) + ": " + messages::inUserLanguage(message) + "\n";
}

// A signal ended the command while it worked on a file.
inline std::string aborted(const std::string& path) { return fileLine(path, messages::kAborted); }

// Memory ran out.
inline std::string noMemory(const std::string& path) { return fileLine(path, messages::kNoMemory); }

// Writing to standard output failed (a full disk, a closed pipe, a closed descriptor).
inline std::string standardOutputFailed(const std::string& reason)
{
    return "quillwave-cli: standard output: " + messages::inUserLanguage(messages::kWriteError) + ": " + reason + "\n";
}

// Two inputs of one batch would write one output: the later one is not converted.
inline std::string sharedOutput(const std::string& input, const std::string& output, const std::string& earlier)
{
    return platform::displayName(input) + ": " +
           messages::filled(messages::inUserLanguage(messages::kSharedOutput),
                            {platform::displayName(output), platform::displayName(earlier)}) +
           "\n";
}

// A failure nobody foresaw, as the library worded it.
inline std::string unexpected(const std::string& path, const std::string& what) { return fileLine(path, what); }

} // namespace quillwave::cli::texts
