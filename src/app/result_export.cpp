#include "app/result_export.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::app {

const std::vector<ResultExportChoice>& resultExportChoices()
{
    static const std::vector<ResultExportChoice> choices = {
        {ResultExportKind::PreviewWave, QStringLiteral("プレビューの音声 (*.wav)"), QStringLiteral("wav")},
        {ResultExportKind::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
        {ResultExportKind::Json, QStringLiteral("JSON (*.json)"), QStringLiteral("json")},
    };
    return choices;
}

std::string suggestedExportPath(ResultExportKind kind, const std::string& parameterFilePath)
{
    switch (kind) {
    case ResultExportKind::PreviewWave:
        return preview::previewPath(parameterFilePath);
    case ResultExportKind::Csv:
        return preview::besideParameterFile(parameterFilePath, ".csv");
    case ResultExportKind::Json:
        return preview::besideParameterFile(parameterFilePath, ".json");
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
    if (kind == ResultExportKind::PreviewWave) {
        const std::vector<std::uint8_t> wave = preview::previewWave(*preview.render());
        message = writeWholeFile(wave.data(), wave.size(), path);
    } else {
        const std::string text = preview::exportParameters(
            preview.file(), kind == ResultExportKind::Csv ? preview::ExportFormat::Csv : preview::ExportFormat::Json);
        message = writeWholeFile(text.data(), text.size(), path);
    }
    return QString::fromStdString(message);
}

} // namespace quillwave::app
