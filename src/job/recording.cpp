#include "job/recording.h"

#include "analysis/frame_geometry.h"
#include "analysis/signal_buffer.h"
#include "job/wave_input.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/work_pool.h"

namespace quillwave {

Result<Recording> readRecording(const std::string& path)
{
    WorkPool pool;
    const FileBlock file = readWholeFile(pool, path, kReadSlack);
    if (!file.message.empty())
        return Failure{file.message};
    const ParsedWave parsed = parseWave(file.block, file.fileLength);
    if (!parsed.message.empty())
        return Failure{parsed.message};
    const std::int32_t frames = parsed.format.sampleFrames;
    auto* signal = static_cast<std::int32_t*>(pool.poolAlloc(signalBlockBytes(frames)));
    if (signal == nullptr)
        return Failure{messages::kNoMemory};
    fillSignal(file.block, parsed.format, signal);
    Recording recording;
    recording.samples.resize(static_cast<std::size_t>(frames));
    // The signal is on a 24-bit scale; back to the 16 bits of the file.
    const std::int32_t* from = signal + kPadSamples;
    for (std::int32_t i = 0; i < frames; ++i)
        recording.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(from[i] / 256);
    recording.sampleRate = static_cast<int>(parsed.format.sampleRate);
    return recording;
}

std::int32_t Recording::frameCountAt(int framesPerSecond) const
{
    return makeFrameGeometry(sampleRate, framesPerSecond, false, static_cast<std::int32_t>(samples.size())).frameCount;
}

} // namespace quillwave
