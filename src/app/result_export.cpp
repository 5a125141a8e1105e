#include "app/result_export.h"

#include <QCoreApplication>

#include "app/window_language.h"
#include "draw/plot_file.h"
#include "output/file_names.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::app {

std::vector<ResultExportChoice> resultExportChoices()
{
    return {
        {ResultExportKind::PreviewWave, QCoreApplication::translate("ResultExport", "プレビューの音声 (*.wav)"),
         QStringLiteral("wav")},
        {ResultExportKind::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
        {ResultExportKind::Json, QStringLiteral("JSON (*.json)"), QStringLiteral("json")},
        {ResultExportKind::PicturePng, QCoreApplication::translate("ResultExport", "図 PNG (*.png)"),
         QStringLiteral("png")},
        {ResultExportKind::PictureSvg, QCoreApplication::translate("ResultExport", "図 SVG (*.svg)"),
         QStringLiteral("svg")},
    };
}

std::string suggestedExportPath(ResultExportKind kind, const std::string& parameterFilePath)
{
    if (kind == ResultExportKind::PreviewWave)
        return preview::previewPath(parameterFilePath);
    for (const ResultExportChoice& choice : resultExportChoices())
        if (choice.kind == kind)
            return besideParameterFile(parameterFilePath, (QStringLiteral(".") + choice.suffix).toStdString());
    return parameterFilePath;
}

QString writeResultExport(ResultExportKind kind, const PreviewTrack& preview, const draw::PlotScene& scene,
                          const ResultFiles& files, const std::string& path)
{
    if (platform::isOneOf(path, {files.inputPath, files.outputPath}))
        return QCoreApplication::translate("ResultExport", "変換元の録音やパラメータファイルには書き出せません");
    std::string message;
    switch (kind) {
    case ResultExportKind::PreviewWave: {
        const std::vector<std::uint8_t> wave = preview::previewWave(*preview.render());
        message = writeWholeFile(wave.data(), wave.size(), path).message();
        break;
    }
    case ResultExportKind::Csv:
    case ResultExportKind::Json: {
        const std::string text = preview::exportParameters(
            preview.file(), kind == ResultExportKind::Csv ? preview::ExportFormat::Csv : preview::ExportFormat::Json);
        message = writeWholeFile(text.data(), text.size(), path).message();
        break;
    }
    case ResultExportKind::PicturePng:
    case ResultExportKind::PictureSvg: {
        // The picture `quillwave-cli plot` draws of the two files, at its default size.
        const QByteArray picture =
            draw::plotFile(scene, QSize(1600, 800),
                           kind == ResultExportKind::PictureSvg ? draw::PlotFormat::Svg : draw::PlotFormat::Png);
        if (picture.isEmpty())
            return QCoreApplication::translate("ResultExport", "図を作成できませんでした");
        message = writeWholeFile(picture.constData(), static_cast<std::size_t>(picture.size()), path).message();
        break;
    }
    }
    return QString::fromStdString(messages::localized(message, windowLanguage()));
}

} // namespace quillwave::app
