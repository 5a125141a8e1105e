/*
 * Loads a finished conversion for the result window: the parameter file, its recording when
 * readable and of matching length, a sine preview and a plot scene. Either half alone is enough. A
 * failure comes back only when neither can be used: the recording's message if it was unreadable,
 * otherwise the parameter file's fault.
 */
#include "app/result_data.h"

#include "decode/decoded_input.h"
#include "draw/plot_input.h"
#include "job/recording.h"

namespace quillwave::app {
namespace {

// The recording of the files, if it is there and belongs to the parameter file.
Recording readOriginal(const std::string& path, const ParameterFileRead& parameters, ResultData& data)
{
    if (path.empty())
        return {};
    // As `convert --decode` hears it.
    Result<Recording> recording = readRecording(path, decode::decodeToWave);
    if (!recording) {
        data.recording = RecordingState::Unreadable;
        data.recordingMessage = recording.message();
        return {};
    }
    // A recording counts only if its frame count at the file's frame rate equals the file's. An
    // unreadable parameter file skips this check.
    if (parameters.ok() && parameters.file.frameCount() != recording->frameCountAt(parameters.file.framesPerSecond)) {
        data.recording = RecordingState::Mismatched;
        return {};
    }
    data.recording = RecordingState::Loaded;
    return std::move(*recording);
}

} // namespace

preview::RenderSettings previewSettings(int sampleRate)
{
    preview::RenderSettings settings;
    settings.sampleRate = sampleRate;
    return settings;
}

Result<ResultData> loadResult(const ResultFiles& files)
{
    ResultData data;
    ParameterFileRead read = readParameterFile(files.outputPath);
    Recording recording = readOriginal(files.inputPath, read, data);
    const bool heard = data.recording == RecordingState::Loaded;
    if (!read.ok() && !heard)
        return Failure{data.recording == RecordingState::Unreadable ? data.recordingMessage : describeFault(read)};
    // Without a recording, the preview plays at the default settings' rate.
    data.sampleRate = heard ? recording.sampleRate : preview::RenderSettings().sampleRate;
    if (read.ok()) {
        data.parameters = std::make_shared<const ParameterFile>(std::move(read.file));
        data.preview = std::make_shared<const preview::PreviewAudio>(
            preview::renderPreview(*data.parameters, previewSettings(data.sampleRate)));
    }
    if (heard) {
        data.scene = draw::makePlotScene(recording, data.parameters, files.inputPath, files.outputPath);
        data.original = std::make_shared<const std::vector<std::int16_t>>(std::move(recording.samples));
    } else {
        // Here the parameter file was read, since the early return caught the case with neither,
        // so the preview exists. Its length sets the plot's span: 441000 samples at 44100 Hz give
        // 10 s.
        data.scene = draw::makePlotScene(data.parameters, double(data.preview->samples.size()) / data.sampleRate,
                                         files.outputPath);
    }
    return data;
}

} // namespace quillwave::app
