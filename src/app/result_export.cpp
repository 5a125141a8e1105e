/*
 * Turns a loaded result into one file of seven kinds. resultExportChoices gives the save dialog
 * its filters and suffixes, suggestedExportPath proposes a name beside the parameter file, and
 * writeResultExport dispatches on the kind: a wave of the current preview render, CSV or JSON text
 * of the parameter file, a plotted picture of the scene, or a chip's VGM. Each branch builds a
 * byte buffer and hands it to writeWholeFile, whose message, empty on success, decides the result.
 */
#include "app/result_export.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/window_language.h"
#include "chips/vgm_export.h"
#include "draw/plot_file.h"
#include "output/file_names.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::app {
namespace {

// Only the VGM kinds are passed here; the test names YM2612 alone, so every other kind yields the
// SN76489 pair.
const chips::ChipModel* chipFor(ResultExportKind kind)
{
    return chipOf(kind == ResultExportKind::VgmYm2612 ? PreviewKind::Ym2612 : PreviewKind::Sn76489Pair);
}

// The VGM of the file as the preview plays it: the voices reordered and silenced as heard.
std::vector<std::uint8_t> vgmOf(ResultExportKind kind, const PreviewTrack& preview, const std::string& datPath,
                                const std::string& path)
{
    // The preview's present voice order and muted voices go into the settings, so the VGM follows
    // what is heard.
    chips::ChipSettings settings;
    settings.model = chipFor(kind);
    settings.track = preview.choice().track;
    settings.muted = preview.choice().muted;
    const std::vector<std::uint8_t> vgm =
        chips::exportVgm(preview.file(), settings, chips::tagFor(datPath, settings)).bytes;
    // The suffix test ignores case, so take.VGZ is gzipped as well; any other suffix, or none,
    // gets the plain VGM bytes.
    return QFileInfo(QString::fromStdString(path)).suffix().compare(QStringLiteral("vgz"), Qt::CaseInsensitive) == 0
               ? chips::gzipBytes(vgm)
               : vgm;
}

} // namespace

std::vector<ResultExportChoice> resultExportChoices()
{
    // The YM2612 and SN76489 entries share the suffix vgm, so a name's ending alone cannot tell
    // them apart.
    return {
        {ResultExportKind::PreviewWave, QCoreApplication::translate("ResultExport", "プレビューの音声 (*.wav)"),
         QStringLiteral("wav")},
        {ResultExportKind::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
        {ResultExportKind::Json, QStringLiteral("JSON (*.json)"), QStringLiteral("json")},
        {ResultExportKind::PicturePng, QCoreApplication::translate("ResultExport", "図 PNG (*.png)"),
         QStringLiteral("png")},
        {ResultExportKind::PictureSvg, QCoreApplication::translate("ResultExport", "図 SVG (*.svg)"),
         QStringLiteral("svg")},
        {ResultExportKind::VgmYm2612, QStringLiteral("YM2612 VGM (*.vgm *.vgz)"), QStringLiteral("vgm")},
        {ResultExportKind::VgmSn76489Pair, QStringLiteral("SN76489×2 VGM (*.vgm *.vgz)"), QStringLiteral("vgm")},
    };
}

std::string suggestedExportPath(ResultExportKind kind, const std::string& parameterFilePath)
{
    if (kind == ResultExportKind::PreviewWave)
        return preview::previewPath(parameterFilePath);
    if (kind == ResultExportKind::VgmYm2612 || kind == ResultExportKind::VgmSn76489Pair)
        return chips::vgmPath(parameterFilePath, *chipFor(kind));
    for (const ResultExportChoice& choice : resultExportChoices())
        if (choice.kind == kind)
            return besideParameterFile(parameterFilePath, (QStringLiteral(".") + choice.suffix).toStdString());
    // Reached only for a kind missing from the list above; the parameter file's own path comes
    // back.
    return parameterFilePath;
}

Result<void> writeResultExport(ResultExportKind kind, const PreviewTrack& preview, const draw::PlotScene& scene,
                               const ResultFiles& files, const std::string& path)
{
    // QT_TRANSLATE_NOOP below only marks each text for translation; this lambda translates it at
    // run time in the same context.
    const auto failure = [](const char* text) {
        return Failure{QCoreApplication::translate("ResultExport", text).toStdString()};
    };
    // Checked before any branch builds its bytes, so neither the recording nor the parameter file
    // is ever replaced.
    if (platform::isOneOf(path, {files.inputPath, files.outputPath}))
        return failure(QT_TRANSLATE_NOOP("ResultExport", "変換元の録音やパラメータファイルには書き出せません"));
    std::string message;
    switch (kind) {
    case ResultExportKind::PreviewWave: {
        // The render is dereferenced without a check; the window waits for the preview to be
        // rendered before calling this.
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
        // An empty picture means drawing failed; it is refused rather than written as an empty
        // file.
        if (picture.isEmpty())
            return failure(QT_TRANSLATE_NOOP("ResultExport", "図を作成できませんでした"));
        message = writeWholeFile(picture.constData(), static_cast<std::size_t>(picture.size()), path).message();
        break;
    }
    case ResultExportKind::VgmYm2612:
    case ResultExportKind::VgmSn76489Pair: {
        const std::vector<std::uint8_t> vgm = vgmOf(kind, preview, files.outputPath, path);
        message = writeWholeFile(vgm.data(), vgm.size(), path).message();
        break;
    }
    }
    if (message.empty())
        return {};
    // Only the writer's messages are translated here; the early failures above come back already
    // translated.
    return Failure{messages::localized(message, windowLanguage())};
}

} // namespace quillwave::app
