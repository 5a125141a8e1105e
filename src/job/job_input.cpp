/*
 * Reads a job's input into one pool block, checks its WAVE chunks and fills the signal blocks, and
 * decides which inputs a decoder should take instead. readSource reads the file or copies the
 * bytes, checkBlock parses that block into a CheckedInput, and loadSignal allocates and fills the
 * signal from it. readInput puts a header test in front of the read, so a file that nothing will
 * take is read no further than its header. Every block goes into the caller's pool and is left
 * there.
 */
#include "job/job_input.h"

#include <cctype>
#include <cstring>

#include "platform/messages.h"

namespace quillwave {
namespace {

// The bytes in memory, laid out as the reader lays out a file.
Result<FileBlock> copyToBlock(WorkPool& pool, std::span<const std::uint8_t> bytes)
{
    FileBlock file;
    file.fileLength = static_cast<std::int64_t>(bytes.size());
    // The slack after the bytes is zeroed below, so a buffer in memory gives the same layout as a
    // file read with readWholeFile.
    file.block = static_cast<std::uint8_t*>(pool.poolAlloc(bytes.size() + kReadSlack));
    if (file.block == nullptr)
        return Failure{messages::kNoMemory};
    // The guard keeps memcpy from being handed the data pointer of an empty span.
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
    // A path of three bytes or fewer is compared whole: "WAV" matches, and "av" does not.
    std::string tail = source.path.size() > 3 ? source.path.substr(source.path.size() - 3) : source.path;
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "wav";
}

bool refusedForLength(WaveRefusal refusal, bool dataCutShort)
{
    return dataCutShort || refusal == WaveRefusal::DataLength || refusal == WaveRefusal::TooLong;
}

bool goesToDecoder(const InputSource& source, const CheckedInput& input)
{
    // For example, a well-formed WAVE named "a.bin" still goes to the decoder because its name is
    // refused, but an unreadable file or one refused for its length never does.
    return input.fault != InputFault::Unreadable && (!hasWaveName(source) || !input.accepted()) &&
           !refusedForLength(input.refusal, input.dataCutShort);
}

Result<FileBlock> readSource(WorkPool& pool, const InputSource& source, const ReadOn& readOn)
{
    if (source.bytes)
        return copyToBlock(pool, *source.bytes);
    HeaderCheck header;
    if (readOn) {
        header.bytes = kHeaderBytes;
        // The header object is local and ends with this call, so capturing readOn by reference
        // cannot outlive it.
        header.readOn = [&readOn](const std::uint8_t* head, std::int64_t fileLength) {
            return readOn(parseWave(head, fileLength));
        };
    }
    return readWholeFile(pool, source.path, kReadSlack, header);
}

CheckedInput checkBlock(const Result<FileBlock>& read)
{
    CheckedInput input;
    if (!read) {
        input.fault = InputFault::Unreadable;
        input.message = read.message();
        return input;
    }
    const FileBlock& file = *read;
    // When the read stopped at the header, only the header is parsed here, and the parse refuses
    // it.
    const ParsedWave parsed = parseWave(file.block, file.fileLength);
    input.block = file.block;
    input.format = parsed.format;
    input.refusal = parsed.refusal;
    input.dataCutShort = parsed.dataCutShort;
    if (!parsed.accepted()) {
        input.fault = InputFault::Unacceptable;
        input.message = parsed.message;
    }
    return input;
}

CheckedInput checkInput(WorkPool& pool, const InputSource& source) { return checkBlock(readSource(pool, source)); }

ReadInput readInput(WorkPool& pool, const InputSource& source, bool decoderAtHand)
{
    // Only the header decides what becomes of a file that no decoder will read.
    const ReadOn readOn = [decoderAtHand](const ParsedWave& header) {
        // With a decoder at hand, a header refused for a reason other than length lets the whole
        // file be read for the decoder. A TooLong header stops the read either way.
        return header.accepted() || (decoderAtHand && !refusedForLength(header.refusal, header.dataCutShort));
    };
    const Result<FileBlock> block = readSource(pool, source, readOn);
    // A failed read leaves an empty FileBlock, and checkBlock marks the input Unreadable.
    ReadInput read{block ? *block : FileBlock{}, checkBlock(block)};
    if (read.input.dataCutShort) {
        read.input.refusal = WaveRefusal::DataLength; // so no road offers to decode it
        if (decoderAtHand)
            read.input.message = messages::kBadDataLength;
    }
    return read;
}

LoadedInput loadSignal(WorkPool& pool, const CheckedInput& checked)
{
    LoadedInput input;
    // Copies the checked fields into the base, so a refused input is returned with its fault and
    // message unchanged.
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
    // Only residual is filled. Pristine stays allocated but unwritten, and a residual block left
    // over after a failed pristine allocation stays in the pool too.
    fillSignal(input.block, input.format, signal.residual);
    return input;
}

LoadedInput loadInput(WorkPool& pool, const InputSource& source) { return loadSignal(pool, checkInput(pool, source)); }

} // namespace quillwave
