/*
 * Reads a recording, decoding it first when the plain road refuses it, into 16-bit samples and a
 * sample rate. It also checks that a parameter file's frame count matches that recording.
 * readRecording uses a pool of its own that ends with the call, so the samples are copied out
 * before it returns.
 */
#include "job/recording.h"

#include "analysis/frame_geometry.h"
#include "analysis/signal_buffer.h"
#include "job/job_input.h"
#include "platform/messages.h"
#include "platform/work_pool.h"

namespace quillwave {

Result<Recording> readRecording(const std::string& path, const InputDecoder& decoder, WaveRefusal* refusal)
{
    WorkPool pool;
    const InputSource source{path, std::nullopt};
    // Passing whether a decoder exists lets readInput stop at the header of a file that neither
    // road will take.
    const auto [file, checked] = readInput(pool, source, static_cast<bool>(decoder));
    CheckedInput input = checked;
    if (decoder && goesToDecoder(source, input)) {
        const Result<std::vector<std::uint8_t>> wave = decoder({file.block, static_cast<std::size_t>(file.fileLength)});
        if (!wave)
            return Failure{wave.message()};
        // The decoded bytes are checked as a buffer in memory under the same path. copyToBlock
        // copies them into the pool, so input.block stays valid after `wave` goes away.
        input = checkInput(pool, {path, *wave});
    }
    if (!input.accepted()) {
        // Set only for a refused input. A decoder failure above returns without touching it.
        if (refusal != nullptr)
            *refusal = input.refusal;
        return Failure{input.message};
    }
    const std::int32_t frames = input.format.sampleFrames;
    auto* signal = static_cast<std::int32_t*>(pool.poolAlloc(signalBlockBytes(frames)));
    if (signal == nullptr)
        return Failure{messages::kNoMemory};
    fillSignal(input.block, input.format, signal);
    Recording recording;
    recording.samples.resize(static_cast<std::size_t>(frames));
    // The signal is on a 24-bit scale; back to the 16 bits of the file.
    const std::int32_t* from = signal + kPadSamples;
    // Dividing by 256 truncates toward zero: 256000 becomes 1000, and -300 becomes -1.
    for (std::int32_t i = 0; i < frames; ++i)
        recording.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(from[i] / 256);
    recording.sampleRate = static_cast<int>(input.format.sampleRate);
    return recording;
}

std::int32_t Recording::frameCountAt(int framesPerSecond) const
{
    return makeFrameGeometry(sampleRate, framesPerSecond, false, static_cast<std::int32_t>(samples.size())).frameCount;
}

Result<ParameterFile> Recording::readParameters(const std::string& wavePath, const std::string& datPath) const
{
    ParameterFileRead read = readParameterFile(datPath);
    if (!read.ok())
        return Failure{describeFault(read)};
    const std::int32_t expected = frameCountAt(read.file.framesPerSecond);
    // A file whose frame count differs at its own frame rate was made from another recording and
    // is refused.
    if (read.file.frameCount() != expected)
        return Failure{"holds " + std::to_string(read.file.frameCount()) + " frames, but " + wavePath + " makes " +
                       std::to_string(expected) + " at " + std::to_string(read.file.framesPerSecond) +
                       " per second; it is not the parameter file of that recording"};
    return std::move(read.file);
}

} // namespace quillwave
