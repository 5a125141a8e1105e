/*
 * Builds the scenes that drawPlot paints and loads their input. One makePlotScene computes a
 * spectrogram from a recording; the other leaves it null for voices only. loadPlotInput reads the
 * recording through the decoder, then the parameters through the recording, and prefixes any
 * failure with the display name of the file at fault. It builds the scene before moving the
 * recording into the result.
 */
#include "draw/plot_input.h"

#include <QFile>
#include <QFileInfo>

#include "platform/messages.h"
#include "platform/display_name.h"

namespace quillwave::draw {
namespace {

// decodeName turns the path's bytes from the local file-name encoding into a QString; only the
// last component goes into the title.
QString fileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

} // namespace

PlotScene makePlotScene(const Recording& recording, std::shared_ptr<const ParameterFile> parameters,
                        const std::string& wavePath, const std::string& datPath)
{
    PlotScene scene;
    // Held through a shared pointer to const, so copies of the scene share one spectrogram rather
    // than recompute it.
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

Result<PlotInput> loadPlotInput(const std::string& wavePath, const std::string& datPath, const InputDecoder& decoder)
{
    Result<Recording> recording = readRecording(wavePath, decoder);
    if (!recording)
        return Failure{platform::displayName(wavePath) + ": " + messages::inUserLanguage(recording.message())};
    // The parameters are read through the recording, with both paths, rather than on their own.
    Result<ParameterFile> parameters = recording->readParameters(wavePath, datPath);
    if (!parameters)
        return Failure{platform::displayName(datPath) + ": " + messages::inUserLanguage(parameters.message())};
    PlotInput input;
    // The scene is made from *recording before the recording is moved into the result; in the
    // other order the spectrogram would be computed from a moved-from recording.
    input.scene =
        makePlotScene(*recording, std::make_shared<const ParameterFile>(std::move(*parameters)), wavePath, datPath);
    input.recording = std::move(*recording);
    return input;
}

} // namespace quillwave::draw
