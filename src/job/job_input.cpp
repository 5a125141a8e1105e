#include "job/job_input.h"

#include <cctype>
#include <cstring>

#include "platform/messages.h"

namespace quillwave {
namespace {

// The bytes in memory, laid out as the reader lays out a file.
FileBlock copyToBlock(WorkPool& pool, std::span<const std::uint8_t> bytes)
{
    FileBlock file;
    file.fileLength = static_cast<std::int64_t>(bytes.size());
    file.block = static_cast<std::uint8_t*>(pool.poolAlloc(bytes.size() + kReadSlack));
    if (file.block == nullptr)
        return {messages::kNoMemory};
    if (!bytes.empty())
        std::memcpy(file.block, bytes.data(), bytes.size());
    std::memset(file.block + bytes.size(), 0, kReadSlack);
    return file;
}

} // namespace

bool hasWaveName(const InputSource& source)
{
    if (source.bytes)
        return true;
    std::string tail = source.path.size() > 3 ? source.path.substr(source.path.size() - 3) : source.path;
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "wav";
}

bool goesToDecoder(const InputSource& source, const CheckedInput& input)
{
    // A WAVE refused for its length is refused decoded too: a decoder would convert the part
    // that is there, or the first 600 s.
    const bool lengthRefused = input.refusal == WaveRefusal::DataLength || input.refusal == WaveRefusal::TooLong;
    return input.fault != InputFault::Unreadable && (!hasWaveName(source) || !input.accepted()) && !lengthRefused;
}

FileBlock readSource(WorkPool& pool, const InputSource& source)
{
    return source.bytes ? copyToBlock(pool, *source.bytes) : readWholeFile(pool, source.path, kReadSlack);
}

CheckedInput checkBlock(const FileBlock& file)
{
    CheckedInput input;
    if (!file.message.empty()) {
        input.fault = InputFault::Unreadable;
        input.message = file.message;
        return input;
    }
    const ParsedWave parsed = parseWave(file.block, file.fileLength);
    input.block = file.block;
    input.format = parsed.format;
    input.refusal = parsed.refusal;
    if (!parsed.message.empty()) {
        input.fault = InputFault::Unacceptable;
        input.message = parsed.message;
    }
    return input;
}

CheckedInput checkInput(WorkPool& pool, const InputSource& source) { return checkBlock(readSource(pool, source)); }

LoadedInput loadSignal(WorkPool& pool, const CheckedInput& checked)
{
    LoadedInput input;
    static_cast<CheckedInput&>(input) = checked;
    if (!input.accepted())
        return input;
    const std::int32_t frames = input.format.sampleFrames;
    SignalBuffer& signal = input.signal;
    signal.sampleFrames = frames;
    signal.residual = static_cast<std::int32_t*>(pool.poolAlloc(signalBlockBytes(frames)));
    if (signal.residual != nullptr)
        signal.pristine = static_cast<std::int32_t*>(pool.poolAlloc(signalBlockBytes(frames)));
    if (signal.pristine == nullptr) {
        input.fault = InputFault::NoMemory;
        input.message = messages::kNoMemory;
        return input;
    }
    fillSignal(input.block, input.format, signal.residual);
    return input;
}

LoadedInput loadInput(WorkPool& pool, const InputSource& source) { return loadSignal(pool, checkInput(pool, source)); }

} // namespace quillwave
