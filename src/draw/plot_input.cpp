#include "draw/plot_input.h"

#include "job/recording.h"

namespace quillwave::draw {

PlotInput loadPlotInput(const std::string& wavePath, const std::string& datPath)
{
    PlotInput input;
    const Recording recording = readRecording(wavePath);
    if (!recording.message.empty()) {
        input.faultyPath = wavePath;
        input.fault = recording.message;
        return input;
    }
    ParameterFileRead read = readParameterFile(datPath);
    if (!read.ok()) {
        input.faultyPath = datPath;
        input.fault = describeFault(read);
        return input;
    }
    const std::int32_t expected = recording.frameCountAt(read.file.framesPerSecond);
    if (read.file.frameCount() != expected) {
        input.faultyPath = datPath;
        input.fault = "holds " + std::to_string(read.file.frameCount()) + " frames, but " + wavePath + " makes " +
                      std::to_string(expected) + " at " + std::to_string(read.file.framesPerSecond) +
                      " per second; it is not the parameter file of that recording";
        return input;
    }
    input.seconds = recording.seconds();
    input.parameters = std::move(read.file);
    input.spectrogram = computeSpectrogram(recording.samples, recording.sampleRate);
    return input;
}

} // namespace quillwave::draw
