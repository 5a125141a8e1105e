#include "app/result_export.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "draw/plot_file.h"
#include "draw/plot_input.h"
#include "platform/file_io.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::app {

namespace {

QString fileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// The picture `quillwave-cli plot` draws of the two files, at its default size.
QByteArray drawPicture(const ResultFiles& files, ResultExportKind kind)
{
    const draw::PlotInput input = draw::loadPlotInput(files.inputPath, files.outputPath);
    if (!input.ok())
        return {};
    draw::PlotScene scene;
    scene.spectrogram = &input.spectrogram;
    scene.parameters = &input.parameters;
    scene.seconds = input.seconds;
    scene.title = fileName(files.inputPath) + QStringLiteral(" / ") + fileName(files.outputPath);
    return draw::plotFile(scene, QSize(1600, 800),
                          kind == ResultExportKind::PictureSvg ? draw::PlotFormat::Svg : draw::PlotFormat::Png);
}

} // namespace

const std::vector<ResultExportChoice>& resultExportChoices()
{
    static const std::vector<ResultExportChoice> choices = {
        {ResultExportKind::PreviewWave, QStringLiteral("プレビューの音声 (*.wav)"), QStringLiteral("wav")},
        {ResultExportKind::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
        {ResultExportKind::Json, QStringLiteral("JSON (*.json)"), QStringLiteral("json")},
        {ResultExportKind::PicturePng, QStringLiteral("図 PNG (*.png)"), QStringLiteral("png")},
        {ResultExportKind::PictureSvg, QStringLiteral("図 SVG (*.svg)"), QStringLiteral("svg")},
    };
    return choices;
}

std::string suggestedExportPath(ResultExportKind kind, const std::string& parameterFilePath)
{
    switch (kind) {
    case ResultExportKind::PreviewWave: return preview::previewPath(parameterFilePath);
    case ResultExportKind::Csv: return preview::besideParameterFile(parameterFilePath, ".csv");
    case ResultExportKind::Json: return preview::besideParameterFile(parameterFilePath, ".json");
    case ResultExportKind::PicturePng: return preview::besideParameterFile(parameterFilePath, ".png");
    case ResultExportKind::PictureSvg: return preview::besideParameterFile(parameterFilePath, ".svg");
    }
    return parameterFilePath;
}

QString writeResultExport(ResultExportKind kind, const PreviewTrack& preview, const ResultFiles& files,
                          const std::string& path)
{
    for (const std::string& own : {files.inputPath, files.outputPath}) {
        std::error_code ec;
        if (std::filesystem::equivalent(path, own, ec))
            return QStringLiteral("変換元の録音やパラメータファイルには書き出せません");
    }
    std::string message;
    switch (kind) {
    case ResultExportKind::PreviewWave: {
        const std::vector<std::uint8_t> wave = preview::previewWave(*preview.render());
        message = writeWholeFile(wave.data(), wave.size(), path);
        break;
    }
    case ResultExportKind::Csv:
    case ResultExportKind::Json: {
        const std::string text = preview::exportParameters(
            preview.file(), kind == ResultExportKind::Csv ? preview::ExportFormat::Csv : preview::ExportFormat::Json);
        message = writeWholeFile(text.data(), text.size(), path);
        break;
    }
    case ResultExportKind::PicturePng:
    case ResultExportKind::PictureSvg: {
        const QByteArray picture = drawPicture(files, kind);
        if (picture.isEmpty())
            return QStringLiteral("図を作成できませんでした");
        message = writeWholeFile(picture.constData(), static_cast<std::size_t>(picture.size()), path);
        break;
    }
    }
    return QString::fromStdString(message);
}

} // namespace quillwave::app
