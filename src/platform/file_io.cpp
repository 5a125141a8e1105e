/*
 * Reads a file into one pool block that ends in zeroed spare bytes, and writes a file through
 * platform::replaceFile, turning each open or replace status into a user message. readWholeFile
 * opens the file through InputFile and maps each failing status to a message. With a header check,
 * it reads the header first into a scratch buffer. It then stops with a headOnly block, or copies
 * the header into the full block and reads the rest after it.
 */
#include "platform/file_io.h"

#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/messages.h"

namespace quillwave {

Result<FileBlock> readWholeFile(WorkPool& pool, const std::string& path, std::size_t extra, const HeaderCheck& header)
{
    using platform::OpenStatus;
    platform::InputFile file(path);
    switch (file.status()) {
    case OpenStatus::NotFound: return Failure{messages::kNotFound};
    case OpenStatus::CannotOpen: return Failure{messages::kCannotOpen};
    case OpenStatus::TooLarge: return Failure{messages::kCannotHandle};
    case OpenStatus::Opened: break;
    }

    FileBlock result;
    result.fileLength = file.length();
    const std::size_t length = static_cast<std::size_t>(result.fileLength);
    // The header is looked at first when the file is longer than it, so that a file it refuses
    // costs neither the time to read it nor the memory to hold it.
    std::vector<std::uint8_t> head;
    std::size_t headGot = 0;
    // The check runs only for a file longer than header.bytes. For example, with header.bytes 12,
    // a 10-byte file skips the check and is read whole.
    if (header.readOn && length > header.bytes) {
        // The scratch buffer has room for the extra bytes, zero-filled, so that readOn and a
        // headOnly block see the same layout.
        head.assign(header.bytes + extra, 0);
        headGot = file.readUpTo(head.data(), header.bytes);
        if (!header.readOn(head.data(), result.fileLength)) {
            result.block = static_cast<std::uint8_t*>(pool.poolAlloc(head.size()));
            if (result.block == nullptr)
                return Failure{messages::kNoMemory};
            std::memcpy(result.block, head.data(), head.size());
            result.headOnly = true;
            return result;
        }
    }
    // The block holds length + extra bytes. For example, a 1000-byte file with extra 4 gets 1004
    // bytes.
    result.block = static_cast<std::uint8_t*>(pool.poolAlloc(length + extra));
    if (result.block == nullptr)
        return Failure{messages::kNoMemory};
    if (headGot > 0)
        std::memcpy(result.block, head.data(), headGot);
    // Reading resumes at headGot, so a header that arrived short is completed here rather than
    // read again.
    const std::size_t got = headGot + file.readUpTo(result.block + headGot, length - headGot);
    if (got < length)
        return Failure{messages::kReadError};
    // Only the spare bytes past the file's data are cleared; the data bytes were all filled by the
    // reads.
    std::memset(result.block + length, 0, extra);
    return result;
}

Result<void> writeWholeFile(const void* data, std::size_t length, const std::string& path)
{
    const platform::ReplaceStatus status = platform::replaceFile(path, data, length);
    if (status == platform::ReplaceStatus::Written)
        return {};
    return Failure{writeMessage(status)};
}

std::string writeMessage(platform::ReplaceStatus status)
{
    switch (status) {
    case platform::ReplaceStatus::Written: return {};
    case platform::ReplaceStatus::CannotCreate: return messages::kCannotCreate;
    case platform::ReplaceStatus::Exists: return messages::kOutputExists;
    case platform::ReplaceStatus::WriteFailed: return messages::kWriteError;
    }
    // Reached only by a status value outside the listed enumerators.
    return messages::kWriteError;
}

} // namespace quillwave
