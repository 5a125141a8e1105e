#include "app/result_data.h"

#include "draw/plot_input.h"
#include "job/recording.h"

namespace quillwave::app {
namespace {

// The parameter file through the one reader, and what its six voices play.
void readParameters(const ResultFiles& files, ResultData& data)
{
    ParameterFileRead read = readParameterFile(files.outputPath);
    if (!read.ok()) {
        data.parametersMessage = "パラメータファイルを読み込めませんでした";
        return;
    }
    auto parameters = std::make_shared<const ParameterFile>(std::move(read.file));
    data.preview = std::make_shared<const preview::PreviewAudio>(
        preview::renderPreview(*parameters, previewSettings(data.sampleRate)));
    data.parameters = std::move(parameters);
}

} // namespace

preview::RenderSettings previewSettings(int sampleRate)
{
    preview::RenderSettings settings;
    settings.sampleRate = sampleRate;
    return settings;
}

ResultData loadResult(const ResultFiles& files)
{
    ResultData data;
    // The input through the conversion's own reader and checks, mixed to mono as it mixes.
    Result<Recording> recording = readRecording(files.inputPath);
    data.message = recording.message();
    if (!recording)
        return data;
    data.sampleRate = recording->sampleRate;
    readParameters(files, data);
    data.scene = draw::makePlotScene(*recording, data.parameters, files.inputPath, files.outputPath);
    data.original = std::make_shared<const std::vector<std::int16_t>>(std::move(recording->samples));
    return data;
}

} // namespace quillwave::app
