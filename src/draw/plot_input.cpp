#include "draw/plot_input.h"

#include <QFile>
#include <QFileInfo>

#include "platform/messages.h"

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

PlotScene makePlotScene(std::shared_ptr<const ParameterFile> parameters, double seconds, const std::string& datPath)
{
    PlotScene scene;
    scene.parameters = std::move(parameters);
    scene.seconds = seconds;
    scene.title = fileName(datPath);
    return scene;
}

Result<PlotScene> loadPlotScene(const std::string& wavePath, const std::string& datPath)
{
    const Result<Recording> recording = readRecording(wavePath);
    if (!recording)
        return Failure{wavePath + ": " + messages::inUserLanguage(recording.message())};
    ParameterFileRead read = readParameterFile(datPath);
    if (!read.ok())
        return Failure{datPath + ": " + messages::inUserLanguage(describeFault(read))};
    const std::int32_t expected = recording->frameCountAt(read.file.framesPerSecond);
    if (read.file.frameCount() != expected)
        return Failure{datPath + ": holds " + std::to_string(read.file.frameCount()) + " frames, but " + wavePath +
                       " makes " + std::to_string(expected) + " at " + std::to_string(read.file.framesPerSecond) +
                       " per second; it is not the parameter file of that recording"};
    return makePlotScene(*recording, std::make_shared<const ParameterFile>(std::move(read.file)), wavePath, datPath);
}

} // namespace quillwave::draw
