#include "draw/plot_input.h"

#include <QFile>
#include <QFileInfo>

namespace quillwave::draw {
namespace {

QString fileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

} // namespace

PlotScene makePlotScene(const Recording& recording, std::shared_ptr<const ParameterFile> parameters,
                        const std::string& wavePath, const std::string& datPath)
{
    PlotScene scene;
    scene.spectrogram =
        std::make_shared<const Spectrogram>(computeSpectrogram(recording.samples, recording.sampleRate));
    scene.parameters = std::move(parameters);
    scene.seconds = recording.seconds();
    scene.title = fileName(wavePath) + QStringLiteral(" / ") + fileName(datPath);
    return scene;
}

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
    input.scene =
        makePlotScene(recording, std::make_shared<const ParameterFile>(std::move(read.file)), wavePath, datPath);
    return input;
}

} // namespace quillwave::draw
